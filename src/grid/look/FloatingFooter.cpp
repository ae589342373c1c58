// The floating footer: its settings, the strip's geometry and painting, the template of
// the custom preview and the pointer over the strip.
//
// The strip is drawn by the grid below its cells: showing the footer reserves its height
// at the bottom of the client area (TCustomGrid::SetBottomReserve), so the cells, the
// scroll bars and the mouse see a shorter area and the strip stays put while the cells
// scroll. In fsFixedLastRow style the last row is the footer: FixedFooters is 1, so the
// operations on normal cells leave it alone, and the cell area paints it as background.
#include "QelGrid.h"

#include "SysUtils.h"
#include "cells/MergeSpans.h"
#include "cells/TextHelpers.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------
// Settings

TFloatingFooter::TFloatingFooter(TQelStringGrid& grid) : FGrid(grid) {}

void TFloatingFooter::SetVisible(bool value)
{
    FVisible = value;
    const bool lastRow = value && FStyle == fsFixedLastRow;
    FGrid.SetFixedFooters(lastRow ? 1 : 0);
    FGrid.SetHideLastRow(lastRow);
    // The rows the footer calculations read change with FixedFooters.
    FGrid.ForgetFooterCache();
    FGrid.SetBottomReserve(Height());
    FGrid.Invalidate();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle value)
{
    FStyle = value;
    FGrid.SetHideLastRow(FVisible && value == fsFixedLastRow);
    FGrid.Invalidate();
    Invalidate();
}

void TFloatingFooter::SetColor(TColor value)
{
    FColor = value;
    Invalidate();
}

void TFloatingFooter::SetBorderColor(TColor value)
{
    FBorderColor = value;
    Invalidate();
}

void TFloatingFooter::SetColumn(int value)
{
    FColumn = value;
    Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const QString& value)
{
    FTemplate = value;
    Invalidate();
}

int TFloatingFooter::Height() const
{
    return FVisible ? std::max(0, FGrid.DefaultRowHeight() - 1) : 0;
}

TColumnCalcType TFloatingFooter::ColumnCalc(int ACol) const
{
    const TCellProperties* p = FGrid.FindCellProperties(ACol, FGrid.RowCount() - 1);
    return p ? p->FCalcType : acNONE;
}

void TFloatingFooter::SetColumnCalc(int ACol, TColumnCalcType Kind)
{
    if (ACol < 0 || ACol >= FGrid.AllColCount())
        return;
    FGrid.GetCellProperties(ACol, FGrid.RowCount() - 1)->FCalcType = Kind;
    FGrid.CalcFooter(ACol);
}

void TFloatingFooter::Invalidate()
{
    const TRect r = FGrid.FooterRect();
    if (!r.IsEmpty())
        FGrid.InvalidateRect(r);
}

void TFloatingFooter::Assign(const TFloatingFooter& source)
{
    FCalculateHiddenRows = source.FCalculateHiddenRows;
    FColor = source.FColor;
    FColumn = source.FColumn;
    FTemplate = source.FTemplate;
    FStyle = source.FStyle;
    FShowHint = source.FShowHint;
    SetVisible(source.FVisible);
}

QString ExpandFooterTemplate(const QString& Template, const std::function<QString(int)>& cellText)
{
    QString result;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = Template.indexOf(u"<#", pos);
        if (open < 0)
            break;
        const qsizetype close = Template.indexOf(u'>', open + 2);
        // A placeholder without its end is plain text, like the rest after it.
        if (close < 0)
            break;
        result += QStringView(Template).mid(pos, open - pos);
        bool ok = false;
        const int col = QStringView(Template).mid(open + 2, close - open - 2).toInt(&ok);
        if (ok)
            result += cellText(col);
        pos = close + 1;
    }
    result += QStringView(Template).mid(pos);
    return result;
}

// ---------------------------------------------------------------------------
// The strip on the grid
//
// The strip's cells take their places from the grid's own layout (CellRect), so they
// stand under the columns whatever the widths, the scroll position and the grid lines:
// the grid's cell rectangles hold its lines, which its own GridLineWidth() draws inside
// them, so adding that width per column would drift right column by column.

namespace {

// The columns the strip shows, left to right: the fixed ones, then from the left column
// on as far as the client area reaches.
std::vector<int> FooterColumns(const TQelStringGrid& g)
{
    std::vector<int> cols;
    if (g.RowCount() <= 0)
        return cols;
    for (int c = 0; c < g.FixedCols() && c < g.ColCount(); ++c)
        cols.push_back(c);
    for (int c = std::max(g.LeftCol(), g.FixedCols()); c < g.ColCount(); ++c) {
        const TRect r = g.CellRect(c, 0);
        if (r.Left >= g.ClientWidth())
            break;
        cols.push_back(c);
    }
    return cols;
}

}  // namespace

TRect TQelStringGrid::FooterRect() const
{
    const int h = FFloatingFooter ? FFloatingFooter->Height() : 0;
    if (h <= 0)
        return TRect{};
    return TRect{0, ClientHeight(), ClientWidth(), ClientHeight() + h};
}

int TQelStringGrid::FooterColumnAt(int X) const
{
    // The grid's own column geometry: the strip's cells stand under the columns.
    const std::vector<int> cols = FooterColumns(*this);
    for (int c : cols) {
        const TRect r = CellRect(c, 0);
        if (X >= r.Left && X < r.Right)
            return c;
    }
    return -1;
}

QString TQelStringGrid::FooterPreviewText()
{
    return ExpandFooterTemplate(FFloatingFooter->CustomTemplate(), [this](int c) {
        return c >= 0 && c < AllColCount() ? ReadCellText(c, Row()) : QString();
    });
}

namespace {

// Keeps the grid's last row paintable while the strip draws it.
class TShowLastRow {
public:
    explicit TShowLastRow(TBaseGrid& g) : FGrid(g), FOld(g.HideLastRow())
    {
        g.SetHideLastRow(false);
    }
    ~TShowLastRow() { FGrid.SetHideLastRow(FOld); }
    TShowLastRow(const TShowLastRow&) = delete;
    TShowLastRow& operator=(const TShowLastRow&) = delete;

private:
    TBaseGrid& FGrid;
    bool FOld;
};

// A preview's frame: grey bottom and right edges, white top and left edges.
void PreviewFrame(TCanvas& c, const TRect& r, TColor fill)
{
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(fill);
    c.FillRect(r);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(TColor(0x808080));
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Top - 1);
    c.Pen().SetColor(clWhite);
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Left, r.Top);
    c.LineTo(r.Right - 1, r.Top);
}

}  // namespace

void TQelStringGrid::PaintFloatingFooter(TCanvas& ACanvas)
{
    TFloatingFooter& footer = *FFloatingFooter;
    // The strip follows DefaultRowHeight.
    SetBottomReserve(footer.Height());
    const TRect strip = FooterRect();
    if (strip.IsEmpty())
        return;
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Brush().SetColor(Color());
    ACanvas.FillRect(strip);
    // The width the cells take: fixed columns, then from the left column on.
    const std::vector<int> cols = FooterColumns(*this);
    const int shown = cols.empty() ? 0 : std::min(CellRect(cols.back(), 0).Right, strip.Right);
    const TRect preview{strip.Left, strip.Top, shown, strip.Bottom};
    switch (footer.FooterStyle()) {
    case fsFixedLastRow: PaintFooterRow(ACanvas, strip); break;
    case fsColumnPreview: {
        PreviewFrame(ACanvas, preview, footer.Color());
        const TRect inner{preview.Left + 1, preview.Top + 1, preview.Right - 1, preview.Bottom - 1};
        const int col = footer.Column();
        if (OnFooterPaint) {
            OnFooterPaint(&footer, col, ACanvas, preview);
        } else if (col >= 0 && col < ColCount() && Row() >= 0 && Row() < RowCount()) {
            // The current row's cell, without the selection's colours.
            TShowLastRow show(*this);
            PaintCell(ACanvas, col, Row(), inner, TGridDrawState{});
        }
        break;
    }
    case fsCustomPreview: {
        PreviewFrame(ACanvas, preview, footer.Color());
        TRect text{preview.Left + 4, preview.Top + 2, preview.Right - 2, preview.Bottom};
        ACanvas.Font().Assign(Font());
        ACanvas.Brush().SetStyle(bsClear);
        ACanvas.DrawText(StripMarkup(FooterPreviewText()), text,
                         DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        break;
    }
    case fsCustomPaint:
        if (OnFooterPaint)
            OnFooterPaint(&footer, footer.Column(), ACanvas, strip);
        break;
    }
    if (footer.BorderColor() != clNone) {
        ACanvas.Pen().SetStyle(psSolid);
        ACanvas.Pen().SetWidth(1);
        ACanvas.Pen().SetColor(footer.BorderColor());
        ACanvas.MoveTo(strip.Left, strip.Top);
        ACanvas.LineTo(shown, strip.Top);
    }
}

namespace {

// While the strip paints a footer cell that holds a calculation, its figure stands where
// the column's numbers stand. The properties object that carries the calculation kind
// would otherwise make the cell left-aligned (a cell's properties override the grid's
// number alignment); an alignment other than that default was given on purpose and
// stays. OnGetAlignment still has the last word.
class TFigureAlignment {
public:
    TFigureAlignment(TQelStringGrid& g, TCellProperties* p, int realCol, int row) : FProps(p)
    {
        if (!p || p->FCalcType == acNONE || p->FAlignment != taLeftJustify)
            return;
        FOld = p->FAlignment;
        TAlignment a = g.DefaultAlignment();
        if (g.AutoNumAlign() && IsNumericKind(ClassifyNumber(Trim(g.ReadCellText(realCol, row)))))
            a = taRightJustify;
        p->FAlignment = a;
        FSet = true;
    }
    ~TFigureAlignment()
    {
        if (FSet)
            FProps->FAlignment = FOld;
    }
    TFigureAlignment(const TFigureAlignment&) = delete;
    TFigureAlignment& operator=(const TFigureAlignment&) = delete;

private:
    TCellProperties* FProps;
    TAlignment FOld = taLeftJustify;
    bool FSet = false;
};

}  // namespace

// fsFixedLastRow: the last row's cells side by side, fixed columns first, each in its
// column's place in the grid.
void TQelStringGrid::PaintFooterRow(TCanvas& ACanvas, const TRect& strip)
{
    const int row = RowCount() - 1;
    if (row < 0)
        return;
    TShowLastRow show(*this);
    const int top = strip.Top + (Options().Contains(goFixedHorzLine) ? 1 : 0);
    for (int c : FooterColumns(*this)) {
        const int realCol = RealColIndex(c);
        TCellProperties* p = FindCellProperties(realCol, row);
        if (p && !p->IsBaseCell())
            continue;
        // A merged cell takes the place of every column it spans.
        int lastCol = c;
        if (p && p->FCellSpanX > 0)
            lastCol = std::min(c + p->FCellSpanX, ColCount() - 1);
        const TRect r{CellRect(c, 0).Left, top, CellRect(lastCol, 0).Right, strip.Bottom};
        TFigureAlignment align(*this, p, realCol, row);
        if (c < FixedCols()) {
            PaintCell(ACanvas, c, row, r, TGridDrawState{gdFixed});
            continue;
        }
        ACanvas.Brush().SetStyle(bsSolid);
        if (OnGetCellColor) {
            TBrush brush = ACanvas.Brush();
            brush.SetColor(clNone);
            TFont font = ACanvas.Font();
            OnGetCellColor(this, row, c, TGridDrawState{gdFixed}, brush, font);
            if (brush.Color() != clNone) {
                ACanvas.Brush().SetColor(brush.Color());
                ACanvas.FillRect(r);
            }
        }
        if (p && p->FBrushColor != clNone) {
            ACanvas.Brush().SetColor(p->FBrushColor);
            ACanvas.FillRect(r);
        }
        if (OnFooterPaint)
            OnFooterPaint(FFloatingFooter.get(), c, ACanvas, r);
        else
            PaintCell(ACanvas, c, row, r, TGridDrawState{gdFixed});
    }
}

// ---------------------------------------------------------------------------
// The pointer over the strip

bool TQelStringGrid::FooterMouseDown(int X, int Y)
{
    if (!FooterRect().Contains(X, Y))
        return false;
    const int col = FooterColumnAt(X);
    if (OnClick)
        OnClick(this);
    if (col >= 0 && OnClickCell)
        OnClickCell(this, RowCount() - 1, RealColIndex(col));
    return true;
}

bool TQelStringGrid::FooterHint(int X, int Y, QString& HintText)
{
    if (!FooterRect().Contains(X, Y)) {
        FFooterHintCol = -1;
        return false;
    }
    if (!FFloatingFooter->ShowHint())
        return true;
    const int col = FooterColumnAt(X);
    FFooterHintCol = col;
    if (col >= 0 && OnGridHint)
        OnGridHint(this, RowCount() - 1, RealColIndex(col), HintText);
    return true;
}
