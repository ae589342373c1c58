// TQelStringGrid: measuring cell texts, auto-sizing columns and rows, zoom and the
// mouse wheel. Measuring lays text out with the same canvas text layout as painting.
#include "QelGrid.h"

#include "cells/AddressText.h"
#include "cells/MergeSpans.h"
#include "cells/QelRichText.h"
#include "look/CellFont.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QStyleHints>

#include <algorithm>
#include <unordered_map>

namespace {

constexpr int ScrollBarReserve = 17;
constexpr int WheelNotchDelta = 120;

// The lines of a shown text as measured without word wrap: split at CR (LF after it
// is dropped), all lines or only the first.
void splitLines(const QString& text, bool all, QStringList& out)
{
    out.clear();
    qsizetype start = 0;
    while (true) {
        const qsizetype cr = text.indexOf(u'\r', start);
        if (cr < 0) {
            out.append(text.mid(start));
            return;
        }
        out.append(text.mid(start, cr - start));
        if (!all)
            return;
        start = cr + 1;
        if (start < text.size() && text[start] == u'\n')
            ++start;
    }
}

// Widths of texts already measured, looked up by view (no string is built for a hit).
struct TViewHash {
    using is_transparent = void;
    size_t operator()(QStringView v) const noexcept { return qHash(v); }
    size_t operator()(const QString& s) const noexcept { return qHash(QStringView(s)); }
};
struct TViewEq {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};
using TWidthCache = std::unordered_map<QString, int, TViewHash, TViewEq>;

}  // namespace

// ---------------------------------------------------------------------------
// Measuring

TCanvas& TQelGridCore::MeasureCanvas()
{
    if (!FTextMeasure)
        FTextMeasure = std::make_unique<TCanvas>();
    return *FTextMeasure;
}

void TQelGridCore::GetMeasureFont(int ACol, int ARow, TFont& AFont)
{
    const bool fixed = ACol < FixedCols() || ARow < FixedRows();
    AFont.Assign(fixed ? FFixedFont : Font());
    const int realCol = RealColIndex(ACol);
    if (const TCellProperties* p = HasCellProps() ? FindCellProperties(realCol, ARow) : nullptr)
        FontFromProperties(AFont, *p);
    if (fixed && FActiveCellShow && FActiveCellFont.Style().Contains(fsBold))
        AFont.SetStyle(AFont.Style() + fsBold);
    if (FZoomFactor != 0)
        AFont.SetSize(std::max(1, AFont.Size() + FZoomFactor));
}

int TQelGridCore::NaturalTextWidth(TCanvas& ACanvas, const QString& AText, int* ALines)
{
    // The common case, one plain line: its advance, as the text layout measures it.
    bool plain = !(FURLShow && !FURLFull);
    for (qsizetype i = 0; plain && i < AText.size(); ++i) {
        const char16_t u = AText[i].unicode();
        plain = u != u'\r' && u != u'\t' && u != u'\n';
    }
    if (plain) {
        if (ALines)
            *ALines = 1;
        return AText.isEmpty() ? 0 : ACanvas.TextWidth(AText);
    }
    QStringList lines;
    splitLines(AText, FMultilinecells, lines);
    int widest = 0;
    for (QString& line : lines) {
        line = ShownAddressText(line, FURLShow, FURLFull);
        if (!line.isEmpty()) {
            TRect r{0, 0, 0, 0};
            ACanvas.DrawText(line, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
            widest = std::max(widest, r.Width());
        }
    }
    if (ALines)
        *ALines = int(lines.size());
    return widest;
}

TSize TQelGridCore::GetCellTextSize(int ACol, int ARow, bool VS, bool SB)
{
    const int realCol = RealColIndex(ACol);
    TCellTextKind kind = ckPlain;
    QString s = GetShownText(realCol, ARow, &kind);
    TCanvas& cv = MeasureCanvas();
    GetMeasureFont(ACol, ARow, cv.Font());

    const TRect cell = CellRectEx(ACol, ARow);
    TRect r{0, 0, cell.Width(), cell.Height()};
    r.Left += FXYOffset.X;
    r.Top += FXYOffset.Y;
    if (!FXYOffsetTopLeftOnly) {
        r.Right -= FXYOffset.X;
        r.Bottom -= FXYOffset.Y;
    }
    if (SB)
        r.Right -= ScrollBarReserve;

    if ((kind == ckHTML && FEnableHTML) || kind == ckRTF) {
        TSize sz = MeasureRichText(s, kind, cv.Font(), VS ? std::max(0, r.Width()) : -1);
        if (kind == ckRTF)
            return TSize{sz.cx, sz.cy + 4};
        return TSize{sz.cx + 2, sz.cy + 2};
    }
    if (VS) {
        r = TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
        // Wrapped as painting wraps it: without the address protocol.
        s = ShownAddressText(s, FURLShow, FURLFull);
        if (EditorVisible() && InplaceCol() == ACol && InplaceRow() == ARow && s.endsWith(u'\n'))
            s += u'w';
        const int width = r.Width();
        TRect calc{0, 0, std::max(0, width), 0};
        cv.DrawText(s, calc, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        return TSize{width, calc.Height()};
    }
    int lines = 1;
    const int width = NaturalTextWidth(cv, s, &lines);
    return TSize{width, lines * cv.TextHeight(QStringLiteral("gh"))};
}

int TQelGridCore::ClampToLimits(int value, int minimum, int maximum)
{
    if (minimum == maximum)
        return value;
    if (minimum > 0 && value < minimum)
        value = minimum;
    if (maximum > 0 && value > maximum)
        value = maximum;
    return value;
}

// ---------------------------------------------------------------------------
// Auto-sizing

void TQelGridCore::AutoSizeCol(int ACol, int Padding)
{
    if (ACol < 0 || ACol >= ColCount())
        return;
    int first = 0;
    int last = RowCount() - 1;
    if (FColumnSize.Rows() == arNormal) {
        first = FixedRows();
        last = RowCount() - FFixedFooters - 1;
    } else if (FColumnSize.Rows() == arFixed) {
        last = FixedRows() - 1;
    }
    const int realCol = RealColIndex(ACol);

    // Each distinct text is measured once per font: a column of a big sheet repeats
    // its texts a lot, and measuring is what costs.
    struct TFontCache {
        TFont Font;
        TWidthCache Widths;
    };
    std::vector<std::unique_ptr<TFontCache>> caches;
    TCanvas& cv = MeasureCanvas();
    auto cacheFor = [&](const TFont& font) -> TFontCache& {
        for (auto& c : caches)
            if (c->Font.SameAs(font))
                return *c;
        caches.push_back(std::make_unique<TFontCache>(TFontCache{font, {}}));
        return *caches.back();
    };
    auto widthIn = [&](TFontCache& cache, QStringView text) {
        const auto it = cache.Widths.find(text);
        if (it != cache.Widths.end())
            return it->second;
        cv.Font().Assign(cache.Font);
        const QString key = text.toString();
        const int w = NaturalTextWidth(cv, key, nullptr);
        cache.Widths.emplace(key, w);
        return w;
    };
    // Plain cells of this class whose shown text is their stored text are read from
    // the store without building strings.
    const bool plainView = PlainCellTransfer() && !OnGetFloatFormat && !OnGetDisplText &&
                           !OnGetDisplWideText && !OnIsPasswordCell && !FURLShowInText &&
                           !FGrouping.ShowGroupCount();
    // The font of cells without properties of their own in the normal rows.
    TFont normalFont;
    GetMeasureFont(std::max(ACol, FixedCols()), FixedRows(), normalFont);
    TFontCache& normalCache = cacheFor(normalFont);
    TFont cellFont;

    int needed = 0;
    for (int row = first; row <= last; ++row) {
        if (plainView && row >= FixedRows() && ACol >= FixedCols()) {
            TObject* obj = nullptr;
            const QStringView v = CellView(realCol, row, obj);
            if (!obj) {
                if (v.isEmpty())
                    continue;
                const TCellTextKind k = GetTextKind(v, FEnableHTML);
                if (k == ckPlain) {
                    int w = widthIn(normalCache, v);
                    if (SortIndicator(ACol, row) != 0)
                        w += 10;
                    needed = std::max(needed, w);
                    continue;
                }
            }
        }
        const TCellProperties* props = HasCellProps() ? FindCellProperties(realCol, row) : nullptr;
        const bool hasProps = props != nullptr;
        // Cells covered horizontally by a merged range do not count; the base cell of a
        // wider range is measured against its own column only.
        if (props && TMergeSpans::IsCovered(*props) && BaseCell(realCol, row).X != realCol)
            continue;
        TCellTextKind kind = ckPlain;
        const QString s = GetShownText(realCol, row, &kind);
        if (s.isEmpty())
            continue;
        int w;
        if ((kind == ckHTML && FEnableHTML) || kind == ckRTF) {
            w = GetCellTextSize(ACol, row, false, false).cx;
        } else if (!hasProps && row >= FixedRows() && ACol >= FixedCols()) {
            w = widthIn(normalCache, s);
        } else {
            GetMeasureFont(ACol, row, cellFont);
            w = widthIn(cacheFor(cellFont), s);
        }
        if (SortIndicator(ACol, row) != 0)
            w += 10;
        needed = std::max(needed, w);
    }

    int width =
        needed + (FXYOffsetTopLeftOnly ? FXYOffset.X : 2 * FXYOffset.X) + 2 * FGridLineWidth + 2;
    if (FSizeGrowOnly && ColWidths(ACol) >= width)
        return;
    if (OnUpdateColumnSize)
        OnUpdateColumnSize(this, ACol, width);
    width = ClampToLimits(width, FMinColWidth, FMaxColWidth);
    SetColWidths(ACol, width);
    if (Padding > 0)
        SetColWidths(ACol, ClampToLimits(ColWidths(ACol) + Padding, FMinColWidth, FMaxColWidth));
}

void TQelGridCore::AutoSizeColumns(bool DoFixedCols, int Padding)
{
    const int first = DoFixedCols ? 0 : FixedCols();
    const int last = DoFixedCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
    BeginUpdate();
    for (int c = first; c <= last; ++c)
        AutoSizeCol(c, Padding);
    EndUpdate();
}

void TQelGridCore::AutoSizeRow(int ARow, int Padding)
{
    if (ARow < 0 || ARow >= RowCount())
        return;
    int needed = 0;
    for (int c = 0; c < ColCount(); ++c) {
        const int realCol = RealColIndex(c);
        const TCellProperties* p = HasCellProps() ? FindCellProperties(realCol, ARow) : nullptr;
        if (p && TMergeSpans::IsCovered(*p) && BaseCell(realCol, ARow).Y != ARow)
            continue;
        needed = std::max(needed, GetCellTextSize(c, ARow, FWordWrap, false).cy);
    }
    int height =
        needed + (FXYOffsetTopLeftOnly ? FXYOffset.Y + 2 : 2 * FXYOffset.Y) + 2 * FGridLineWidth;
    if (FSizeGrowOnly && RowHeights(ARow) >= height)
        return;
    height = ClampToLimits(height, FMinRowHeight, FMaxRowHeight);
    SetRowHeights(ARow, height);
    if (Padding > 0)
        SetRowHeights(ARow,
                      ClampToLimits(RowHeights(ARow) + Padding, FMinRowHeight, FMaxRowHeight));
}

void TQelGridCore::AutoSizeRows(bool DoFixedRows, int Padding)
{
    const int first = DoFixedRows ? 0 : FixedRows();
    BeginUpdate();
    ExportNotification(esExportStart, -1);
    if (FWordWrap) {
        for (int r = first; r < RowCount(); ++r) {
            ExportNotification(esExportNewRow, r);
            AutoSizeRow(r, Padding);
        }
    } else {
        TCanvas& cv = MeasureCanvas();
        TFont font;
        for (int r = first; r < RowCount(); ++r) {
            ExportNotification(esExportNewRow, r);
            // The font of the row's first normal cell after the colour step.
            const int c = std::min(FixedCols(), ColCount() - 1);
            font.Assign(GetVisualProperties(TVisualRequest{c, r, {}, false, false, true}).Font);
            if (FZoomFactor != 0)
                font.SetSize(std::max(1, font.Size() + FZoomFactor));
            cv.Font().Assign(font);
            int lines = 1;
            if (FMultilinecells)
                for (int col = 0; col < ColCount(); ++col)
                    lines = std::max(lines, LineCount(ReadCellText(RealColIndex(col), r), true));
            int h = (cv.TextHeight(QStringLiteral("gh")) + 2) * lines + Padding;
            // The offset is part of the height the limits bound.
            h = ClampToLimits(h + FXYOffset.Y, FMinRowHeight, FMaxRowHeight);
            SetRowHeights(r, h);
        }
    }
    ExportNotification(esExportDone, -1);
    EndUpdate();
}

// ---------------------------------------------------------------------------
// Zoom

void TQelGridCore::SetZoomFactor(int value)
{
    value = std::clamp(value, -20, 20);
    if (value != FZoomFactor)
        Zoom(value - FZoomFactor);
}

void TQelGridCore::Zoom(int Step)
{
    if (Step == 0 || FZoomFactor + Step < -20 || FZoomFactor + Step > 20)
        return;
    FZoomFactor += Step;
    BeginUpdate();
    for (int c = 0; c < ColCount(); ++c) {
        const int w = ColWidths(c);
        if (w > 0 && w + Step > 0)
            SetColWidths(c, w + Step);
    }
    for (int r = 0; r < RowCount(); ++r) {
        const int h = RowHeights(r);
        if (h > 0 && h + Step > 0)
            SetRowHeights(r, h + Step);
    }
    EndUpdate();
    Invalidate();
}

// ---------------------------------------------------------------------------
// Wheel

void TQelGridCore::ReadSystemWheelStep()
{
    int lines = 3;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        lines = QGuiApplication::styleHints()->wheelScrollLines();
    // A setting of 0 or a huge value means a page per notch.
    if (lines <= 0 || lines > 10000)
        FSystemWheelStep = std::max(1, VisibleRowCount());
    else
        FSystemWheelStep = std::max(1, lines - 1);
}

bool TQelGridCore::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    if (handled)
        return true;
    if (FMouseActions.WheelActive() == waMouseOver &&
        (mousePos.X < 0 || mousePos.Y < 0 || mousePos.X >= ClientWidth() ||
         mousePos.Y >= ClientHeight()))
        return false;
    if (OnWheelQuery) {
        bool claimed = false;
        OnWheelQuery(this, claimed);
        if (claimed)
            return true;
    }
    FWheelRest += wheelDelta;
    long long notches = FWheelRest / WheelNotchDelta;
    FWheelRest -= notches * WheelNotchDelta;
    // More notches than rows change nothing more.
    notches = std::clamp<long long>(notches, -(long long)RowCount() - 1, (long long)RowCount() + 1);
    bool result = false;
    for (; notches > 0; --notches)
        result = WheelNotch(false, shift, mousePos) || result;
    for (; notches < 0; ++notches)
        result = WheelNotch(true, shift, mousePos) || result;
    return result;
}

bool TQelGridCore::WheelNotch(bool towardsUser, TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (towardsUser && OnMouseWheelDown)
        OnMouseWheelDown(this, shift, mousePos, handled);
    if (!towardsUser && OnMouseWheelUp)
        OnMouseWheelUp(this, shift, mousePos, handled);
    if (handled)
        return true;
    const int step = std::max(1, FSystemWheelStep);
    if (shift.Contains(ssCtrl) && FIntelliZoom) {
        Zoom(towardsUser ? step : -step);
        return true;
    }
    if (!FEnableWheel || (FFixedRowAlways && RowCount() <= FixedRows() + 1))
        return false;
    const int inc = FMouseActions.WheelIncrement() >= 1 ? FMouseActions.WheelIncrement() : step;
    const int dir = towardsUser ? 1 : -1;
    const int lo = FixedRows();
    const int hi = std::max(lo, RowCount() - FFixedFooters - 1);
    if (FMouseActions.WheelAction() == waScroll) {
        SetTopRow(std::clamp(TopRow() + dir * inc, lo, hi));
        return true;
    }
    const int target = std::clamp(Row() + dir * inc, lo, hi);
    if (target == Row())
        return true;
    // An edit in progress is committed before the row moves; refused, the user stays in
    // the editor.
    const bool editorWasOpen = EditorVisible();
    if (Editing() && !ValidateCell(PendingEditText()))
        return true;
    // The current row moves: a disjunct row selection does not carry over.
    if (std::vector<int> selected; DisjunctRowSelection(selected))
        ClearRowSelect();
    // A wheel move never opens the editor by itself.
    const bool directEdit = FMouseActions.DirectEdit();
    FMouseActions.SetDirectEdit(false);
    const int leftCol = LeftCol();
    if (!FocusCell(Col(), target, true)) {
        const int half = Row() + dir * ((std::abs(target - Row()) + 1) / 2);
        if (half != Row())
            FocusCell(Col(), std::clamp(half, lo, hi), true);
    }
    FMouseActions.SetDirectEdit(directEdit);
    if (Options().Contains(goRowSelect) && Navigation().KeepHorizScroll() && LeftCol() != leftCol)
        SetLeftCol(leftCol);
    // The editor that was open gave way to the move: the keys go to the grid again.
    if (editorWasOpen)
        SetFocus();
    return true;
}

// ---------------------------------------------------------------------------
// Sizing after loading and while typing

void TQelGridCore::SizeAfterLoad()
{
    if (!FLoadLimitsSet) {
        // The limits' working defaults; values the host set before stay.
        FLoadLimitsSet = true;
        if (FMinColWidth == 0)
            FMinColWidth = 10;
        if (FMinRowHeight == 0)
            FMinRowHeight = DefaultRowHeight();
    }
    if (FAutoSize)
        AutoSizeColumns(false, 4);
}

void TQelGridCore::SizeWhileTypingStep()
{
    if (!EditorVisible() || (!FSizeWhileTyping.Height() && !FSizeWhileTyping.Width()))
        return;
    const int col = InplaceCol();
    const int row = InplaceRow();
    // The cell holds the typed text already; the editor follows the cell's rectangle.
    if (FSizeWhileTyping.Width())
        AutoSizeCol(col, 0);
    if (!FSizeWhileTyping.Height() || !EditorVisible())
        return;
    const bool allVisible = FixedRows() + VisibleRowCount() >= RowCount();
    const int top = TopRow();
    AutoSizeRow(row, 0);
    if (!allVisible || !EditorVisible())
        return;
    // A grown row may push the edited cell out of the client area: the grid scrolls it
    // back, and the editor opens again there with the caret at the end of its text.
    ClampInView(col, row);
    if (TopRow() == top || !EditorVisible())
        return;
    const bool loading = FLoadingEditor;
    FLoadingEditor = true;
    HideEdit();
    ShowEditor();
    FLoadingEditor = loading;
    if (EditorVisible()) {
        const int len = int(InplaceEditorText().size());
        SetEditorSelection(len, 0);
    }
}
