/*
 * Lays out and prints a grid's cells on a print canvas, in units of 254 per inch (tenths of a
 * millimetre), with y falling from 0 at the page top to negative values down the page. The public
 * entry points set the range and page rectangle, then call PrintPages, which swaps in the print
 * fonts, clamps the range and runs one TPass. A job runs a counting pass whose column widths and
 * row heights the print pass reuses; a preview counts and then draws; a draw runs a single pass.
 * Each pass sets up, finds column widths and a fit factor, splits the columns into strips and each
 * strip into pages. Fontscalefactor on the print object is shared state that measuring and drawing
 * set and reset.
 */
#include "GridPrint.h"

#include "Colors.h"
#include "DateUtils.h"
#include "IniFile.h"
#include "PrintTarget.h"
#include "cells/AddressText.h"
#include "cells/CheckBoxes.h"
#include "cells/MergeSpans.h"
#include "cells/RichTextPlain.h"
#include "cells/TextHelpers.h"
#include "look/CheckPaint.h"
#include "look/NodeCells.h"

#include <QPainter>

#include <algorithm>
#include <map>
#include <climits>
#include <cmath>

namespace {

// Screen pixels per inch of the grid's own sizes (widths, heights, font pixels).
constexpr double ScreenDpi = TFont::PixelsPerInch;

// std::nearbyint uses the current rounding mode, which by default rounds halves to even: 2.5 gives
// 2 and 3.5 gives 4.
int roundEven(double x) { return int(std::nearbyint(x)); }

// The print fonts stand in for the grid's fonts while a pass runs, so that the grid's own
// visual-properties chain (cell fonts, colours, the print colour hook) starts from them.
class TFontSwap {
public:
    // With UseDisplayFont nothing is swapped, and the destructor restores nothing either.
    TFontSwap(TQelStringGrid& g, const TPrintSettings& s) : FGrid(g), FActive(!s.UseDisplayFont)
    {
        if (!FActive)
            return;
        // The grid's fonts are saved before the print fonts overwrite them, so the destructor can
        // put them back even when the pass throws.
        FFont.Assign(g.Font());
        FFixed.Assign(g.FixedFont());
        g.Font().Assign(s.Font);
        g.FixedFont().Assign(s.FixedFont);
    }
    ~TFontSwap()
    {
        if (!FActive)
            return;
        FGrid.Font().Assign(FFont);
        FGrid.FixedFont().Assign(FFixed);
    }

private:
    TQelStringGrid& FGrid;
    bool FActive;
    TFont FFont, FFixed;
};

// Lines of a shown text: line breaks count only with multi-line cells.
QStringList textLines(const QString& text, bool multiLine)
{
    // Without multi-line cells a text prints as one line even when it holds line feeds.
    if (!multiLine || !text.contains(u'\n'))
        return QStringList{text};
    // "a\r\nb" gives "a" and "b": a carriage return before each break is dropped.
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

// True for cells whose graphic shows the value itself (data and virtual check boxes, row check
// boxes, data images); cellText gives these cells no text, so they measure and print as empty.
bool valueDecoration(TQelStringGrid& g, int realCol, int row)
{
    const TCellProperties* p = g.HasCellProps() ? g.FindCellProperties(realCol, row) : nullptr;
    const TCellGraphic* gr = p ? p->Graphic() : nullptr;
    if (!gr)
        return false;
    const TCellType k = gr->FCellType;
    return k == ctDataCheckBox || k == ctDataImage || k == ctVirtCheckBox || k == ctRowCheckBox;
}

}  // namespace

// ---------------------------------------------------------------------------
// One page pass: its layout state lives only while it runs.

struct TQelGridPrint::TPass {
    TQelGridPrint& P;
    TQelStringGrid& G;
    const TPrintSettings& S;
    TPrintCanvas& C;
    TPrintPassMode Mode;
    bool Sel;
    // The page count of the counting pass, or -1 when nothing was counted; the page numbers add it
    // only when it is above 1.
    int64_t Total;
    // Set only by the print pass of a job; NewPage is asked of it between printed pages.
    TPrintTarget* Printer;

    TGridRect range;
    // The page's width and its bottom y, which lies below 0 because y falls down the page.
    int width = 0, H = 0;
    // Header, footer and body line heights, an eighth of the body height used as vertical cell
    // padding, and half the width of a "g" used as horizontal text margin.
    int hh = 0, fh = 0, th = 0, sp = 0, mg = 0;
    // Units per screen pixel: screen sizes of the grid are multiplied by it to get units.
    double s = 254.0 / ScreenDpi;
    // Padding added to every column's width; zero when all columns take one fixed width.
    int p = 0;
    // The fit factor by which column widths and fonts are scaled; 1 when nothing is scaled.
    double f = 1.0;
    TPen passPen;
    // One flag per displayed column: whether it prints in this pass.
    std::vector<uint8_t> colInc;
    // Left edges of the fixed columns repeated at the left of later strips; index FixedCols is the
    // right edge of the last one.
    std::vector<int> fixedIndents;
    TGridRect sel{0, 0, 0, 0};

    // Zero-based index of the current page across all strips, so K + 1 is the page number.
    int64_t K = 0;
    int stripNo = 0;
    int64_t stripPage = 0;
    bool multiStrip = false;
    bool cancelled = false;
    bool stop = false;  // fast printing: nothing more will be drawn
    // First and last displayed column of the current strip.
    int j = 0, J = 0;
    bool repeatFixed = false;
    // Heights of the header band above the cells and of the footer band above the page bottom.
    int Q = 0, Sband = 0;
    // The y of the next row's top on the current page; it falls by each printed row's pitch.
    int R = 0;
    // The last row whose height was asked for, so repeated calls for one row measure it once.
    int cachedRow = -1, cachedHeight = 0;
    std::vector<int> knownHeights;  // by row of the range; -1: not measured

    // Cell sides of a page, collected and joined: neighbouring cells share their edges, so
    // a page gets one line per row edge and column edge instead of four per cell, and the
    // lines lie on top of every cell background.
    struct TLineKey {
        // Lines are grouped by direction, position and pen look, so only lines that would look
        // alike are ever joined.
        bool Horizontal;
        int At;
        TColor Color;
        int Width;
        int Style;
        // The defaulted comparison orders the keys, which std::map needs.
        auto operator<=>(const TLineKey&) const = default;
    };
    // Per line, the from..to ranges along it that still wait to be drawn at finishPage.
    std::map<TLineKey, std::vector<std::pair<int, int>>> lines;
    // Joins the new range into one of the last four ranges of its line when they overlap or touch:
    // (0, 100) then (100, 200) becomes (0, 200). Older ranges are not searched, so a range that
    // misses them is kept apart and joined later by flushLines.
    void addLine(bool horizontal, int at, int from, int to, const TPen& pen)
    {
        if (from > to)
            std::swap(from, to);
        auto& v = lines[TLineKey{horizontal, at, pen.Color(), pen.Width(), int(pen.Style())}];
        for (auto it = v.rbegin(); it != v.rend() && it - v.rbegin() < 4; ++it) {
            if (from <= it->second && to >= it->first) {
                it->first = std::min(it->first, from);
                it->second = std::max(it->second, to);
                return;
            }
        }
        v.emplace_back(from, to);
    }
    // Draws each line once per joined run: after sorting, (0, 100), (50, 150), (200, 300) draw as
    // (0, 150) and (200, 300). Each entry holds at least one range, since addLine either joins
    // into one or adds one, so front() has a value. The map is emptied so the next page starts
    // without lines.
    void flushLines()
    {
        for (auto& entry : lines) {
            // (Not a structured binding: clang 14 cannot capture one in the lambda below.)
            const auto& key = entry.first;
            auto& segments = entry.second;
            TPen pen;
            pen.SetColor(key.Color);
            pen.SetWidth(key.Width);
            pen.SetStyle(TPenStyle(key.Style));
            std::sort(segments.begin(), segments.end());
            std::pair<int, int> cur = segments.front();
            auto drawSeg = [&](const std::pair<int, int>& seg) {
                if (key.Horizontal)
                    C.Line(seg.first, key.At, seg.second, key.At, pen);
                else
                    C.Line(key.At, seg.first, key.At, seg.second, pen);
            };
            for (size_t i = 1; i < segments.size(); ++i) {
                if (segments[i].first <= cur.second) {
                    cur.second = std::max(cur.second, segments[i].second);
                } else {
                    drawSeg(cur);
                    cur = segments[i];
                }
            }
            drawSeg(cur);
        }
        lines.clear();
    }

    TPass(TQelGridPrint& p, TPrintCanvas& c, TPrintPassMode m, bool selOnly, int64_t total,
          TPrintTarget* printer)
        : P(p),
          G(p.FGrid),
          S(p.FPrintSettings),
          C(c),
          Mode(m),
          Sel(selOnly),
          Total(total),
          Printer(printer)
    {
    }

    // Only preview and print passes draw; the counting passes walk the same layout without
    // drawing.
    bool drawing() const { return Mode == pmPreview || Mode == pmPrint; }
    // Page numbers here are 1-based and compared with the requested from..to range.
    bool inRange(int64_t page) const { return page >= P.FPrintPageFrom && page <= P.FPrintPageTo; }
    bool drawsPage() const { return drawing() && inRange(K + 1); }

    // With selection-only printing a row prints when it lies in the selection, or is fixed while
    // FixedCellsAlways holds.
    bool rowIncluded(int r) const
    {
        if (!Sel)
            return true;
        if (r < G.FixedRows() && S.FixedCellsAlways)
            return true;
        return r >= sel.Top && r <= sel.Bottom;
    }
    bool colIncluded(int c) const
    {
        // Columns outside the table count as excluded, so colPitch gives them no room.
        return c >= 0 && size_t(c) < colInc.size() && colInc[size_t(c)];
    }

    // ---- merged areas ----
    using TMerge = TMergeSpans::TCellMerge;
    TMerge merge(int realCol, int row) const
    {
        // A grid without merges answers an empty TMerge without building TMergeSpans for every
        // cell.
        if (G.MergeCount() == 0)
            return TMerge{};
        return TMergeSpans(G).At(realCol, row);
    }

    // ---- fonts ----
    void setFont(TFont font)
    {
        // The height comes from MapFontHeight, which uses the current Fontscalefactor, so the
        // factor must be set before fonts are chosen for scaled cells.
        font.SetHeight(P.MapFontHeight(font.Size()));
        C.SetFont(font);
    }

    // ---- cell measuring ----
    QString cellText(int realCol, int row, TCellTextKind& kind)
    {
        kind = ckPlain;
        if (valueDecoration(G, realCol, row))
            return QString();
        // The kind is written by the grid and chooses how the text is reduced to plain text below.
        QString t = G.GetShownText(realCol, row, &kind);
        // Rich texts print their plain text; plain text shows its addresses as painting
        // shows them.
        if (kind == ckHTML)
            return StripMarkup(t);
        if (kind == ckRTF)
            return RichTextToPlainText(t);
        return ShownAddressText(t, G.URLShow(), G.URLFull());
    }

    // Answers a cell's text extent with its current font and scale: the width of the widest line
    // and the height of all lines, or, for wrapped cells with fixed column widths, the wrapped
    // height at the column's width.
    TSize measure(int realCol, int displCol, int row)
    {
        TCellTextKind kind;
        QString text = cellText(realCol, row, kind);
        const auto v = G.GetVisualProperties(realCol, row, TGridDrawState{}, true, false, false);
        setFont(v.Font);
        // An empty cell still measures as one line, so empty rows keep a line's height.
        if (text.isEmpty())
            text = QStringLiteral("gh");
        TSize sz;
        if (v.WW && S.NoAutoSize) {
            const TMerge m = merge(realCol, row);
            // A merged cell spanning columns wraps at 65535 units, as if unbounded, since its room
            // spans several columns.
            sz.cx = (m.Merged && m.SpanX > 0) ? 65535 : P.MaxWidths[size_t(displCol)];
            sz.cy = C.WrappedTextHeight(text, sz.cx);
        } else {
            const QStringList lines = textLines(text, G.Multilinecells() || kind == ckRTF);
            int w = 0;
            for (const QString& l : lines)
                w = std::max(w, C.TextWidth(l));
            sz.cx = w;
            // Each line counts as the height of "gh"; three lines with a "gh" of 40 give 120.
            sz.cy = C.TextHeight(QStringLiteral("gh")) * int(lines.size());
        }
        // A check glyph takes room at the text's left, so the width grows by it.
        if (checkGlyph(realCol, row))
            sz.cx += checkRoom();
        // The callback gets the last word on the size and may change it.
        if (P.OnCustomCellSize)
            P.OnCustomCellSize(&G, C, realCol, row, sz, true);
        return sz;
    }

    // ---- rows ----
    TMeasured* reuse = nullptr;   // measurements of the counting pass to draw with
    TMeasured* record = nullptr;  // the counting pass keeps its measurements here

    // Answers a row's measured height; the order is the one-row cache, then the counting pass's
    // record, then measuring, whose result is recorded for the print pass.
    int rowHeight(int r)
    {
        if (r == cachedRow)
            return cachedHeight;
        // A recorded -1 means the counting pass never measured the row, so it is measured now.
        if (reuse && r >= 0 && size_t(r) < reuse->RowHeights.size() &&
            reuse->RowHeights[size_t(r)] >= 0) {
            cachedRow = r;
            cachedHeight = reuse->RowHeights[size_t(r)];
            return cachedHeight;
        }
        const int h = measureRowHeight(r);
        if (record && r >= 0) {
            if (record->RowHeights.size() <= size_t(r))
                record->RowHeights.resize(size_t(r) + 1, -1);
            record->RowHeights[size_t(r)] = h;
        }
        cachedRow = r;
        cachedHeight = h;
        return h;
    }

    // Finds a row's height in one of four ways: scaled screen height, a fixed height, the heights
    // kept by columnWidths, or measuring each cell of the range.
    int measureRowHeight(int r)
    {
        int h = 0;
        if (S.NoAutoSizeRow) {
            // A screen height of 20 with s = 2.5 gives 50 - 4 = 46.
            h = roundEven(G.RowHeights(r) * s) - 4;
        } else if (S.UseFixedHeight) {
            h = S.FixedHeight;
        } else if (f == 1.0 && r >= range.Top && size_t(r - range.Top) < knownHeights.size() &&
                   knownHeights[size_t(r - range.Top)] >= 0) {
            // Measured already while the column widths were found, at the same font scale.
            h = knownHeights[size_t(r - range.Top)];
            // An eighth is added as leading: 40 becomes 45. The callback may then change the
            // height.
            h += h / 8;
            if (P.OnPrintSetRowHeight)
                P.OnPrintSetRowHeight(&G, r, h);
        } else {
            // Cells are measured at the fit factor so the fonts shrink or grow as the columns did;
            // the factor goes back to 1 afterwards.
            P.Fontscalefactor = f;
            bool any = false;
            int last = 0;
            for (int c = range.Left; c <= range.Right; ++c) {
                const int rc = G.RealColIndex(c);
                const TSize sz = measure(rc, c, r);
                last = sz.cy;
                const TMerge m = merge(rc, r);
                // Cells merged over several rows do not set this row's height, since their text
                // spreads over all of them.
                if (m.Merged && m.SpanY > 0)
                    continue;
                h = any ? std::max(h, sz.cy) : sz.cy;
                any = true;
            }
            // When every cell spans rows, the last measured cell's height is used.
            if (!any)
                h = last;
            P.Fontscalefactor = 1.0;
            h += h / 8;
            if (P.OnPrintSetRowHeight)
                P.OnPrintSetRowHeight(&G, r, h);
        }
        return h;
    }
    // A row takes its height, padding above and below, and the row spacing.
    int pitch(int r) { return 2 * sp + rowHeight(r) + S.RowSpacing; }

    // ---- set-up ----
    void setup()
    {
        P.Fontscalefactor = 1.0;
        f = 1.0;
        // Printing takes the page from the canvas clip; the counting print pass takes PrevRect,
        // already in units, with its height made negative; the preview modes turn PrevRect's
        // device pixels into units by the canvas resolution.
        if (Mode == pmPrint) {
            const TRect clip = C.ClipRect();
            width = clip.Right - clip.Left;
            H = clip.Bottom;
        } else if (Mode == pmCountPrint) {
            width = P.PrevRect.Right - P.PrevRect.Left;
            H = -(P.PrevRect.Bottom - P.PrevRect.Top);
        } else {
            auto ux = [&](int x) { return roundEven(x * 254.0 / C.DpiX()); };
            auto uy = [&](int y) { return -roundEven(y * 254.0 / C.DpiY()); };
            width = ux(P.PrevRect.Right) - ux(P.PrevRect.Left);
            H = uy(P.PrevRect.Bottom) - uy(P.PrevRect.Top);
        }
        P.FPrintPageRect = TRect{0, 0, width, H};
        passPen.SetColor(clBlack);
        passPen.SetStyle(S.BorderStyle);
        // Double borders get a frame five times as wide as other border styles.
        passPen.SetWidth(S.Borders == pbDouble ? 10 : 2);

        setFont(S.HeaderFont);
        hh = C.TextHeight(QStringLiteral("gh"));
        setFont(S.FooterFont);
        fh = C.TextHeight(QStringLiteral("gh"));
        setFont(S.Font);
        th = C.TextHeight(QStringLiteral("gh"));
        sp = int(int16_t(th / 8));
        mg = C.TextWidth(QStringLiteral("g")) / 2;
        p = S.UseFixedWidth ? 0 : S.ColumnSpacing + 20;

        // Tables sized by the grid, so any number of columns prints.
        const size_t n =
            size_t(std::max({G.ColCount(), G.TotalColCount(), range.Right + 1, G.FixedCols()})) + 2;
        P.MaxWidths.assign(n, 0);
        P.Indents.assign(n, 0);
        fixedIndents.assign(size_t(G.FixedCols()) + 2, 0);
        colInc.assign(n, 0);
        // Only columns of the range are flagged; all others stay excluded.
        for (int c = range.Left; c <= range.Right; ++c) {
            bool inc = true;
            if (Sel)
                inc =
                    (c < G.FixedCols() && S.FixedCellsAlways) || (c >= sel.Left && c <= sel.Right);
            colInc[size_t(c)] = inc;
        }
    }

    // Algorithm of the column widths, then fitting and the width callback.
    void columnWidths()
    {
        // Fixed columns printed again at the left of strips need their widths too.
        const bool fixedRepeats = S.RepeatFixedCols && G.FixedCols() >= 1;
        // A column is measured when it prints in the range or is a fixed column repeated on later
        // strips.
        auto measured = [&](int c) {
            return colIncluded(c) || (fixedRepeats && c < G.FixedCols());
        };
        const int lastCol = std::max(range.Right, fixedRepeats ? G.FixedCols() - 1 : -1);
        if (S.NoAutoSize) {
            // With NoAutoSize, widths are the grid's screen widths scaled to units.
            for (int c = 0; c <= lastCol; ++c)
                if (measured(c))
                    P.MaxWidths[size_t(c)] = roundEven(G.ColWidths(c) * s);
        } else {
            // Each cell is measured once per pass: the heights found here give the row
            // heights too when every column of the range is measured and nothing is scaled.
            const bool keepHeights =
                !S.UseFixedWidth && !Sel && !S.NoAutoSizeRow && !S.UseFixedHeight;
            if (keepHeights)
                knownHeights.assign(size_t(std::max(0, range.Bottom - range.Top + 1)), -1);
            const int firstRow = S.RepeatFixedRows ? 0 : range.Top;
            for (int r = std::max(0, firstRow); r <= range.Bottom; ++r) {
                // Rows above the range are measured only when they are fixed rows repeated at the
                // tops of pages.
                if (r < range.Top && !(S.RepeatFixedRows && r < G.FixedRows()))
                    continue;
                bool any = false;
                int h = 0, last = 0;
                for (int c = 0; c <= lastCol; ++c) {
                    if (!measured(c) || (c < range.Left && !(fixedRepeats && c < G.FixedCols())))
                        continue;
                    const int rc = G.RealColIndex(c);
                    const TMerge m = merge(rc, r);
                    if (S.UseFixedWidth) {
                        // With UseFixedWidth every column not spanned by a merge gets FixedWidth,
                        // and no cell is measured.
                        if (!(m.Merged && m.SpanX > 0))
                            P.MaxWidths[size_t(c)] = std::max(P.MaxWidths[size_t(c)], S.FixedWidth);
                        continue;
                    }
                    const TSize sz = measure(rc, c, r);
                    // Only cells of the range set the row's height; fixed columns left of it give
                    // their widths alone.
                    if (c >= range.Left) {
                        last = sz.cy;
                        if (!(m.Merged && m.SpanY > 0)) {
                            h = any ? std::max(h, sz.cy) : sz.cy;
                            any = true;
                        }
                    }
                    // A cell merged over several columns does not widen its first column.
                    if (m.Merged && m.SpanX > 0)
                        continue;
                    P.MaxWidths[size_t(c)] = std::max(P.MaxWidths[size_t(c)], sz.cx);
                }
                if (keepHeights && r >= range.Top)
                    knownHeights[size_t(r - range.Top)] = any ? h : last;
            }
        }
        if (S.FitToPage != fpNever) {
            int64_t T = 0, Pad = 0;
            for (int c = range.Left; c <= range.Right; ++c)
                if (colIncluded(c)) {
                    T += P.MaxWidths[size_t(c)] + p;
                    Pad += p;
                }
            // When every width is 0, T equals Pad and the factor stays 1, which avoids a division
            // by zero.
            if (T != Pad) {
                // The factor makes the padded widths fill the room between the margins. With width
                // 2000, margins of 100, three columns of 400 and padding 40: (2000 - 200 - 120) /
                // (1320 - 120) = 1.4.
                f = double(width - S.RightSize - S.LeftSize - Pad) / double(T - Pad);
                if (f <= 0)
                    f = 1.0;  // no room at all: leave the widths alone
            }
            // Shrinking never enlarges and growing never reduces; the other of the two keeps
            // factor 1.
            if ((S.FitToPage == fpShrink && f > 1) || (S.FitToPage == fpGrow && f < 1))
                f = 1.0;
            if (S.FitToPage == fpCustom && f != 1.0) {
                bool allow = true;
                // The callback may change the factor or refuse it; a refused or non-positive
                // factor leaves the widths alone.
                if (P.OnFitToPage)
                    P.OnFitToPage(&G, f, allow);
                if (!allow || !(f > 0))
                    f = 1.0;
            }
            // Widths are truncated after scaling; the padding p itself is not scaled.
            if (f != 1.0)
                for (int c = 0; c <= lastCol; ++c)
                    P.MaxWidths[size_t(c)] = int(P.MaxWidths[size_t(c)] * f);
        }
        // The callback sees each column's final width and may change it.
        if (P.OnPrintSetColumnWidth)
            for (int c = range.Left; c <= range.Right; ++c)
                P.OnPrintSetColumnWidth(&G, c, P.MaxWidths[size_t(c)]);
    }

    // The room a column takes in a strip: excluded columns take none.
    int colPitch(int c) const { return colIncluded(c) ? P.MaxWidths[size_t(c)] + p : 0; }

    // ---- page numbers ----
    QString pageNumberText()
    {
        QString t;
        // With several strips the number names the page within its strip and the strip: the third
        // page of the second strip is "3-2".
        if (multiStrip) {
            t = QString::number(stripPage + 1) + u'-' + QString::number(stripNo);
            P.DoPrintGetPageNum(stripPage + 1, stripNo, t);
        } else {
            // A single strip gives the page number plus the offset, and with a separator and more
            // than one page also the total, as "2/5" for the separator "/".
            t = QString::number(K + 1 + S.PageNumberOffset);
            if (!S.PageNumSep.isEmpty() && Total > 1)
                t += S.PageNumSep + QString::number(Total + S.MaxPagesOffset);
            P.DoPrintGetPageNum(K + 1, stripNo, t);
        }
        return t;
    }

    // ---- header and footer ----
    void headerFooter()
    {
        // Counting passes and pages outside the range draw no header or footer.
        if (!drawsPage())
            return;
        QString texts[6];
        // Slots hold items in add order; left slots put each new item before the others, so a date
        // added after the time reads "date time".
        auto add = [&](TPrintPosition pos, const QString& item) {
            if (pos == ppNone)
                return;
            QString& slot = texts[pos - 1];
            if (pos == ppTopLeft || pos == ppBottomLeft)
                slot = item + u' ' + slot;
            else
                slot = slot + u' ' + item;
        };
        const TDateTime now = Now();
        add(S.Time, FormatDateTime(QStringLiteral("hh:nn"), now));
        add(S.Date, FormatDateTime(S.DateFormat, now));
        add(S.PageNr, S.PagePrefix + u' ' + pageNumberText() + u' ' + S.PageSuffix);
        // Title lines are used only when there is no single title text.
        const bool linesTitle = S.TitleText.isEmpty() && !S.TitleLines.isEmpty();
        if (!S.TitleText.isEmpty()) {
            add(S.Title, S.TitleText);
        } else if (linesTitle && S.Title != ppNone) {
            // The first title line goes into the title's slot like any other item, with a space
            // only when both sides have text.
            QString& slot = texts[S.Title - 1];
            const QString line = StripMarkup(S.TitleLines.first());
            const QString sep =
                (line.isEmpty() || slot.isEmpty()) ? QString() : QStringLiteral(" ");
            if (S.Title == ppTopLeft || S.Title == ppBottomLeft)
                slot = line + sep + slot;
            else
                slot = slot + sep + line;
        }
        // Left items start at the left margin, right items end 20 units inside the right margin,
        // and all others are centred on the page.
        auto place = [&](int slotKind, const QString& text) {
            // 0 left, 1 right, 2 centre
            const int tw = C.TextWidth(text);
            if (slotKind == 0)
                return S.LeftSize;
            if (slotKind == 1)
                return width - tw - S.RightSize - 20;
            return (width - tw) / 2;
        };
        auto kindOf = [](TPrintPosition pos) {
            return (pos == ppTopLeft || pos == ppBottomLeft)     ? 0
                   : (pos == ppTopRight || pos == ppBottomRight) ? 1
                                                                 : 2;
        };
        setFont(S.HeaderFont);
        // Slots 0 to 2 are the header, printed at the header distance below the page top.
        for (int k = 0; k < 3; ++k)
            if (!texts[k].isEmpty())
                C.TextOut(place(k == 0 ? 0 : k == 1 ? 1 : 2, texts[k]), -S.HeaderSize, texts[k]);
        // Further title lines stack below the header for a top title, and above the footer line
        // for a bottom title.
        if (linesTitle && IsTopPosition(S.Title))
            for (qsizetype k = 1; k < S.TitleLines.size(); ++k) {
                const QString line = StripMarkup(S.TitleLines[k]);
                C.TextOut(place(kindOf(S.Title), line), -S.HeaderSize - int(k) * hh, line);
            }
        setFont(S.FooterFont);
        // H lies below 0, so this y is the footer's distance above the page bottom plus a line
        // height and padding.
        const int fy = H + fh + sp + S.FooterSize;
        for (int k = 3; k < 6; ++k)
            if (!texts[k].isEmpty())
                C.TextOut(place(k == 3 ? 0 : k == 4 ? 1 : 2, texts[k]), fy, texts[k]);
        if (linesTitle && IsBottomPosition(S.Title))
            for (qsizetype k = 1; k < S.TitleLines.size(); ++k) {
                const QString line = StripMarkup(S.TitleLines[k]);
                C.TextOut(place(kindOf(S.Title), line), fy - int(k) * fh, line);
            }
    }

    // ---- page lines ----
    void finishPage()
    {
        // Lines are flushed even on pages that are not drawn, so none carry over to the next page.
        flushLines();
        if (!drawsPage())
            return;
        // The frame starts at the repeated fixed columns when they print, else at the strip's
        // first column.
        const int x0 = repeatFixed ? fixedIndents[0] : P.Indents[size_t(j)];
        const int x1 = P.Indents[size_t(J) + 1];
        // The frame runs from below the header band to half the padding below the last printed
        // row.
        const int y0 = -Q - S.TitleSpacing;
        const int y1 = R + sp / 2;
        const TPrintBorders b = S.Borders;
        if (b == pbAround || b == pbAroundVertical || b == pbAroundHorizontal)
            C.FrameRect(TRect{x0, y0, x1, y1}, passPen);
        if (b == pbDouble || b == pbHorizontal || b == pbAroundHorizontal)
            C.Line(x0, y1, x1, y1, passPen);
        // Vertical border styles draw lines at the left edge of each repeated fixed column.
        if ((b == pbDouble || b == pbVertical || b == pbAroundVertical) && repeatFixed)
            for (int k = 0; k < G.FixedCols(); ++k)
                C.Line(fixedIndents[size_t(k)], y0, fixedIndents[size_t(k)], y1, passPen);
    }

    // Called before K is increased. Nothing happens when the next page lies outside the range, and
    // a new printer sheet is begun only after a page that was printed.
    void startNewPage()
    {
        const int64_t next = K + 2;
        if (!inRange(next))
            return;
        if (Mode == pmPrint && Printer && K + 1 >= P.FPrintPageFrom)
            Printer->NewPage();
        if (drawing() && P.OnPrintPage)
            P.OnPrintPage(&G, C, next, width, H);
    }

    // ---- cells ----
    void fillBackground(const TRect& r, TColor from, TColor to)
    {
        // clNone means no background at all.
        if (from == clNone)
            return;
        if (to == clNone || to == from) {
            // Paper is white: a white fill would change nothing.
            if (ColorToQColor(from) != QColor(Qt::white))
                C.FillRect(r, from);
            return;
        }
        // A gradient is drawn as 64 bands from top to bottom, from the first colour in the top
        // band to the second in the bottom band.
        const QColor a = ColorToQColor(from), b = ColorToQColor(to);
        const int steps = 64;
        // Top lies above Bottom, so h is positive: with h = 640 each band is 10 units high.
        const int h = r.Top - r.Bottom;
        for (int i = 0; i < steps; ++i) {
            const int y0 = r.Top - h * i / steps;
            const int y1 = r.Top - h * (i + 1) / steps;
            // With h below 64 some bands round to no height and are skipped.
            if (y1 == y0)
                continue;
            const double t = steps > 1 ? double(i) / (steps - 1) : 0.0;
            const QColor c = QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                              float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                              float(a.blueF() + (b.blueF() - a.blueF()) * t));
            C.FillRect(TRect{r.Left, y0, r.Right, y1}, RGBColor(c.red(), c.green(), c.blue()));
        }
    }

    // With PrintGraphics, a cell's check box or radio button (null without one).
    const TCellGraphic* checkGlyph(int realCol, int row)
    {
        // Without PrintGraphics, or without cell properties, no glyph prints.
        if (!S.PrintGraphics || !G.HasCellProps())
            return nullptr;
        const auto* g = dynamic_cast<const TCellGraphic*>(G.CellGraphic(realCol, row));
        return g && (IsCheckBoxKind(g->FCellType) || g->FCellType == ctRadioButton) ? g : nullptr;
    }
    // The room a glyph takes at the left of a cell, in units: its screen size scaled as the
    // text is.
    int checkRoom() const { return int(std::lround((kCheckGlyphSize + kCheckGlyphGap) * s)); }
    // Prints the glyph at the left of the cell, centred; answers the room it took.
    int printCheck(int realCol, int row, const TRect& rect)
    {
        // Answers the room the glyph took so drawContent moves the text past it; 0 when nothing
        // was drawn.
        const TCellGraphic* g = checkGlyph(realCol, row);
        if (!g)
            return 0;
        const bool radio = g->FCellType == ctRadioButton;
        TCheckBoxState state = G.BoolToCheckBoxState(g->FCellBoolean);
        // Check boxes take their state from the grid's check box state at the real row; with no
        // state found nothing prints and the text is not moved.
        if (!radio && !G.GetCheckBoxState(realCol, G.RealRowIndex(row), state))
            return 0;
        const int size = int(std::lround(kCheckGlyphSize * s));
        const int left = rect.Left + int(std::lround(kCheckGlyphGap * s));
        // With Top -100, Bottom -200 and size 40, the glyph runs from -130 down to -170, centred
        // on -150.
        const int top = (rect.Top + rect.Bottom + size) / 2;  // units grow upwards
        const TRect dev = C.UnitsToDevice(TRect{left, top, left + size, top - size});
        C.WithDeviceCanvas([&](TCanvas& dc) {
            QPainter* p = dc.Painter();
            if (!p)
                return;
            // The glyph is drawn at its screen size and scaled, so its lines keep their
            // proportions on a fine printer.
            const QRect d =
                QRect(QPoint(dev.Left, dev.Top), QPoint(dev.Right, dev.Bottom)).normalized();
            p->save();
            p->translate(d.topLeft());
            p->scale(d.width() / double(kCheckGlyphSize), d.height() / double(kCheckGlyphSize));
            DrawCheckGlyph(*p, QRect(0, 0, kCheckGlyphSize, kCheckGlyphSize), radio, state, true);
            p->restore();
        });
        return checkRoom();
    }

    // With PrintGraphics, a cell's decoration (button, bar, stars, picture...) drawn as on
    // screen, scaled as the check glyphs are; true when the cell's text is not printed
    // beside it (the decoration shows the value).
    bool printDecoration(int realCol, int row, const TRect& rect, const TFont& font)
    {
        // Cells with a check glyph are skipped because printCheck draws them.
        if (!S.PrintGraphics || !G.HasCellProps() || checkGlyph(realCol, row))
            return false;
        const auto* g = dynamic_cast<const TCellGraphic*>(G.CellGraphic(realCol, row));
        if (!g || g->FCellType == ctNode || g->FCellType == ctSummary || g->FCellType == ctNone)
            return false;
        const TRect dev = C.UnitsToDevice(rect);
        // Device pixels per screen pixel: a hundred screen pixels are 100 * s units.
        const int u = std::max(1, int(std::lround(100 * s)));
        const TRect hundred = C.UnitsToDevice(TRect{0, u, u, 0});
        const double k = std::max(0.01, std::abs(hundred.Right - hundred.Left) / 100.0);
        bool hide = false;
        C.WithDeviceCanvas([&](TCanvas& dc) {
            QPainter* p = dc.Painter();
            if (!p)
                return;
            const QRect d =
                QRect(QPoint(dev.Left, dev.Top), QPoint(dev.Right, dev.Bottom)).normalized();
            p->save();
            p->translate(d.topLeft());
            p->scale(k, k);
            TFont f = font;
            dc.Font().Assign(f);
            // The decoration is painted in screen pixels over the cell divided by k, and the
            // scaling brings it to device size; the grid's answer decides whether the text is
            // hidden.
            hide = G.PaintDecoration(dc, G.DisplColIndex(realCol), row,
                                     TRect{0, 0, int(d.width() / k), int(d.height() / k)});
            p->restore();
        });
        return hide;
    }

    // Column 0 of a row inside an outline: the tree lines and, on a node row, the node's
    // glyph, drawn as on the screen at the screen's size and scaled as the text is.
    // Answers the room they take at the left of the cell, in units (the text's indent).
    int printNodeParts(int rc, int row, const TRect& rect)
    {
        // Only real column 0 of body rows (not fixed rows, not footer rows) of a grid with nodes
        // has tree parts.
        if (rc != 0 || G.NumNodes() <= 0 || row < G.FixedRows() ||
            row >= G.RowCount() - G.FixedFooters())
            return 0;
        const TNodeRowShape shape = GridNodeRowShape(G, row);
        if (shape.Level <= 0)
            return 0;
        const TNodeLook look = GridNodeLook(G);
        const TRect dev = C.UnitsToDevice(rect);
        const QRect d =
            QRect(QPoint(dev.Left, dev.Top), QPoint(dev.Right, dev.Bottom)).normalized();
        // The cell as the screen would have it: its size in screen pixels.
        const int screenW = std::max(1, int(std::lround((rect.Right - rect.Left) / s)));
        const int screenH = std::max(1, int(std::lround(std::abs(rect.Top - rect.Bottom) / s)));
        C.WithDeviceCanvas([&](TCanvas& dc) {
            QPainter* p = dc.Painter();
            if (!p || d.isEmpty())
                return;
            p->save();
            p->setClipRect(d);
            p->translate(d.topLeft());
            p->scale(d.width() / double(screenW), d.height() / double(screenH));
            const QRect cell(0, 0, screenW, screenH);
            PaintTreeLines(*p, look, cell, shape);
            if (shape.IsNode)
                PaintNodeGlyph(*p, look, NodeGlyphRect(look, cell, shape.Level), shape.Contracted);
            p->restore();
        });
        // The text's indent at this node level, turned from screen pixels into units.
        return int(std::lround(NodeTextIndent(look, shape.Level) * s));
    }

    // Draws one cell's background, node parts, check glyph, decoration and text within cellRect;
    // the lines come later from printRow.
    void drawContent(int c, int rc, int row, const TRect& cellRect, int rowPitch, bool merged,
                     const TCellBorders& sides, int penW, int stripEnd)
    {
        const TRect& rect = cellRect;
        TGridDrawState state;
        if (G.IsFixed(rc, row))
            state.Include(gdFixed);
        const auto v = G.GetVisualProperties(rc, row, state, true, false, false);
        TCellTextKind kind;
        const QString text = cellText(rc, row, kind);
        TRect bg = rect;
        // Sides without a line move the background's left or top edge in by twice the pen width.
        if (!sides.Contains(cbLeft))
            bg.Left += 2 * penW;
        if (!sides.Contains(cbTop))
            bg.Top -= 2 * penW;
        fillBackground(bg, v.Brush.Color(), v.ColorTo);
        setFont(v.Font);
        const int x = C.TextHeight(QStringLiteral("gh")) + S.RowSpacing;
        // The step between lines of a multi-line cell adds an eighth, as row heights do.
        const int lp = x + x / 8;
        // A check box or radio button prints before the text.
        TRect trect = cellRect;
        trect.Left = std::min(trect.Right, trect.Left + printNodeParts(rc, row, cellRect));
        trect.Left += printCheck(rc, row, trect);
        const bool decorationOnly = printDecoration(rc, row, cellRect, v.Font);
        if (!text.isEmpty() && !decorationOnly) {
            uint32_t ha = v.HA == taRightJustify ? DT_RIGHT
                          : v.HA == taCenter     ? DT_CENTER
                                                 : DT_LEFT;
            uint32_t va = v.VA == vtaBottom ? DT_BOTTOM : v.VA == vtaCenter ? DT_VCENTER : DT_TOP;
            // A cell running past the page width is cut at the strip's end.
            const int right = trect.Right > width ? std::min(trect.Right, stripEnd) : trect.Right;
            const QStringList lines = textLines(text, G.Multilinecells() || kind == ckRTF);
            if (v.WW && S.NoAutoSize) {
                // Wrapped text is indented by two screen pixels' worth of units.
                TRect tr{trect.Left + roundEven(2 * s), trect.Top - sp, right, trect.Bottom};
                if (v.HA != taRightJustify)
                    tr.Left += mg;
                if (v.HA != taLeftJustify)
                    tr.Right -= mg;
                C.DrawText(text, tr, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | ha);
            } else if (lines.size() == 1) {
                TRect tr{trect.Left, trect.Top - sp, right, trect.Bottom + sp};
                if (v.HA != taRightJustify)
                    tr.Left += mg;
                if (v.HA != taLeftJustify)
                    tr.Right -= mg;
                C.DrawText(text, tr, DT_SINGLELINE | DT_NOPREFIX | ha | va);
            } else {
                // Lines are placed one by one; vertical alignment offsets them only in unmerged
                // cells. With rowPitch 300, step 50 and three centred lines the offset is (300 -
                // 150) / 2 = 75.
                const int n = int(lines.size());
                const int step = lp - S.RowSpacing;
                int off = 0;
                if (!merged && v.VA == vtaCenter)
                    off = (rowPitch - step * n) / 2;
                else if (!merged && v.VA == vtaBottom)
                    off = rowPitch - step * n;
                // A negative offset, when the lines do not fit, is treated as 0, so they start at
                // the top.
                int y = trect.Top - sp - std::max(0, off);
                for (const QString& l : lines) {
                    const int lw = C.TextWidth(l);
                    int lx = trect.Left + mg;
                    if (v.HA == taRightJustify)
                        lx = right - mg - lw;
                    else if (v.HA == taCenter)
                        lx = trect.Left + (right - trect.Left - lw) / 2;
                    C.TextOut(lx, y, l);
                    y -= step;
                }
            }
        }
        // The custom drawing gets the displayed column and the cell in device coordinates.
        if (G.OnCustomCellDraw) {
            const TRect dev = C.UnitsToDevice(rect);
            C.WithDeviceCanvas([&](TCanvas& dc) {
                TFont font = v.Font;
                dc.Font().Assign(font);
                G.OnCustomCellDraw(&G, dc, c, row, v.State, dev, true);
            });
        }
    }

    // Prints columns a..b of a row with its top at y; returns the row pitch.
    int printRow(int row, int a, int b, int y, bool fixedPart)
    {
        // The pitch is returned even when nothing is drawn, so counting passes place rows as
        // printing does.
        const int rp = pitch(row);
        if (!drawsPage())
            return rp;
        // Fonts are scaled by the fit factor while the row draws, and reset to 1 before returning.
        P.Fontscalefactor = f;
        // Text of the fixed part is cut at the right edge of the fixed columns, that of the strip
        // at its last column's right edge.
        const int stripEnd =
            fixedPart ? fixedIndents[size_t(G.FixedCols())] : P.Indents[size_t(J) + 1];
        const bool printing = Mode == pmPrint;
        for (int c = a; c <= b; ++c) {
            if (!fixedPart && !colIncluded(c))
                continue;
            const int rc = G.RealColIndex(c);
            const TMerge m = merge(rc, row);
            const int left = fixedPart ? fixedIndents[size_t(c)] : P.Indents[size_t(c)];
            int w = P.MaxWidths[size_t(c)] + p;
            int h = rp;
            // The origin of a merged area draws over all its columns, and over all its rows.
            if (m.Merged && m.Origin) {
                for (int k = 1; k <= m.SpanX && size_t(c + k) < P.MaxWidths.size(); ++k)
                    w += P.MaxWidths[size_t(c + k)] + p;
                if (m.SpanY > 0) {
                    if (S.NoAutoSizeRow) {
                        h = 0;
                        // With screen row heights, each spanned row's height is summed with its
                        // padding and spacing.
                        for (int k = 0; k <= m.SpanY && row + k < G.RowCount(); ++k)
                            h += roundEven(G.RowHeights(row + k) * s) - 4 + 2 * sp + S.RowSpacing;
                    } else {
                        // Otherwise every spanned row is taken to be as high as this one.
                        h = rp * (m.SpanY + 1);
                    }
                }
            }
            TRect rect{left, y, left + w, y - h};
            TCellBorders sides;
            switch (S.Borders) {
            case pbSingle:
            case pbDouble:
                sides.Include(cbTop);
                sides.Include(cbLeft);
                sides.Include(cbRight);
                sides.Include(cbBottom);
                break;
            case pbHorizontal:
            case pbAroundHorizontal:
                sides.Include(cbTop);
                sides.Include(cbBottom);
                break;
            case pbVertical:
            case pbAroundVertical:
                sides.Include(cbLeft);
                sides.Include(cbRight);
                break;
            default: break;
            }
            TPen pen;
            pen.SetWidth(1);
            pen.SetColor(S.BorderColor);
            // The callback may change the pen and which sides get a line.
            P.DoGetCellPrintBorder(c, row, pen, sides);
            // When printing the pen width is scaled from screen pixels to units, at least 1; other
            // modes keep the width as given.
            const int penW = printing ? std::max(1, roundEven(pen.Width() * s)) : pen.Width();
            // Only the origin of a merged area draws content; the other cells of it add only their
            // edges.
            if (!m.Merged || m.Origin)
                drawContent(c, rc, row, rect, rp, m.Merged, sides, penW, stripEnd);
            if (m.Merged && !m.Origin) {
                // Inner edges of a merged area are not drawn.
                if (m.OffX > 0)
                    sides.Exclude(cbLeft);
                if (m.OffX < m.SpanX)
                    sides.Exclude(cbRight);
                if (m.OffY > 0)
                    sides.Exclude(cbTop);
                if (m.OffY < m.SpanY)
                    sides.Exclude(cbBottom);
            }
            // A cell reaching into the footer band is cut to one row pitch and loses its bottom
            // line.
            if (rect.Bottom < H + S.FooterSize) {
                rect.Bottom = rect.Top - rp;
                sides.Exclude(cbBottom);
            }
            if (rect.Right > width)
                rect.Right = std::min(rect.Right, stripEnd);
            TPen lp = pen;
            lp.SetWidth(penW);
            // The left side lies on the neighbour's right side, so shared edges are as thin
            // as outer ones.
            if (sides.Contains(cbLeft))
                addLine(false, rect.Left, rect.Top, rect.Bottom, lp);
            if (sides.Contains(cbRight))
                addLine(false, rect.Right, rect.Top, rect.Bottom, lp);
            if (sides.Contains(cbTop))
                addLine(true, rect.Top, rect.Left, rect.Right, lp);
            if (sides.Contains(cbBottom))
                addLine(true, rect.Bottom, rect.Left, rect.Right, lp);
        }
        P.Fontscalefactor = 1.0;
        return rp;
    }

    // Repeated fixed columns print first at the same y; the row's pitch is the same for both
    // parts.
    int printRowParts(int row, int y)
    {
        if (repeatFixed)
            printRow(row, 0, G.FixedCols() - 1, y, true);
        return printRow(row, j, J, y, false);
    }

    // ---- pages of a strip ----
    void stripPages()
    {
        // When the range leaves out body rows, each row is notified as a selected row rather than
        // a new row.
        const TQelStringGrid::TGridExportState state =
            (G.FixedRows() < range.Top || range.Bottom < G.RowCount() - 1 - G.FixedFooters())
                ? TQelStringGrid::esExportSelRow
                : TQelStringGrid::esExportNewRow;
        int U = range.Top;
        bool first = true;
        bool closed = false;
        while (U <= range.Bottom && !cancelled && !stop) {
            G.ExportNotification(state, U);
            closed = false;
            if (first) {
                // A page starts just below the header band and the title spacing.
                R = -Q;
                headerFooter();
                R -= S.TitleSpacing;
                // Fixed rows repeat at the top of a page that begins with a later row; on the
                // first page they print only when the range starts below them.
                if (U > 0 && S.RepeatFixedRows && G.FixedRows() > 0 &&
                    (K > 0 || range.Top >= G.FixedRows()))
                    for (int fr = 0; fr < G.FixedRows(); ++fr)
                        R -= printRowParts(fr, R);
                first = false;
            }
            if (rowIncluded(U))
                R -= printRowParts(U, R);
            ++U;
            // The next row's whole pitch decides whether it still fits above the footer.
            const int W = (U <= range.Bottom && U < G.RowCount() && rowIncluded(U)) ? pitch(U) : 0;
            bool newPage = false;
            if (P.OnPrintNewPage)
                P.OnPrintNewPage(&G, U, newPage);
            // A break comes when the callback asks for one or the next row would reach into the
            // footer band. With H = -2700 and Sband = 150 the limit is -2550: R = -2500 and W = 60
            // give -2560, so the page ends.
            const bool brk = U <= range.Bottom && (newPage || R - W < H + Sband);
            // The page-done and cancel callbacks run for every ended page, including the strip's
            // last.
            if (drawing() && (U > range.Bottom || brk)) {
                if (inRange(K + 1) && P.OnPrintPageDone)
                    P.OnPrintPageDone(&G, C, U, R, K + 1, width, H);
                bool cancel = false;
                if (P.OnPrintCancel)
                    P.OnPrintCancel(&G, K + 1, cancel);
                if (cancel)
                    cancelled = true;
            }
            if (brk) {
                finishPage();
                closed = true;
                if (cancelled)
                    break;
                // Fast printing stops once the last requested page is finished, since no page
                // count was made.
                if (P.FastPrint && drawing() && K + 1 >= P.FPrintPageTo) {
                    stop = true;
                    break;
                }
                startNewPage();
                ++K;
                ++stripPage;
                first = true;
                closed = false;
            }
        }
        // closed tells whether the last page was already finished, so it is finished exactly once.
        if (!closed)
            finishPage();
    }

    // Answers the number of pages the pass laid out, or 0 when the column range is empty.
    int64_t run()
    {
        setup();
        if (range.Left > range.Right)
            return 0;
        // The counting pass's widths and fit factor are used only when page width, range,
        // selection flag and table size all match; otherwise reuse is dropped so rows are measured
        // again.
        if (reuse && reuse->Valid && reuse->Width == width && reuse->Range == range &&
            reuse->SelectedOnly == Sel && reuse->MaxWidths.size() == P.MaxWidths.size()) {
            P.MaxWidths = reuse->MaxWidths;
            f = reuse->Fit;
        } else {
            reuse = nullptr;
            columnWidths();
        }
        // The counting pass records its widths and fit here; row heights follow as rowHeight
        // measures them.
        if (record) {
            record->Valid = true;
            record->Range = range;
            record->SelectedOnly = Sel;
            record->Width = width;
            record->Fit = f;
            record->MaxWidths = P.MaxWidths;
            record->RowHeights.clear();
        }
        const bool anyTop = IsTopPosition(S.Time) || IsTopPosition(S.Date) ||
                            IsTopPosition(S.PageNr) || IsTopPosition(S.Title);
        const bool anyBottom = IsBottomPosition(S.Time) || IsBottomPosition(S.Date) ||
                               IsBottomPosition(S.PageNr) || IsBottomPosition(S.Title);
        const bool linesTitle = S.TitleText.isEmpty() && !S.TitleLines.isEmpty();
        const int extraLines = linesTitle ? int(S.TitleLines.size()) - 1 : 0;
        // The header band holds padding, a header line, the header distance and any further title
        // lines; with sp 5, hh 40 and HeaderSize 100 it is 145.
        Q = anyTop ? sp + hh + S.HeaderSize + (IsTopPosition(S.Title) ? extraLines * hh : 0)
                   : S.HeaderSize;
        Sband = anyBottom ? 2 * (sp + fh) + S.FooterSize +
                                (IsBottomPosition(S.Title) ? extraLines * fh : 0)
                          : sp + fh + S.FooterSize;
        if (drawing() && inRange(1) && P.OnPrintPage)
            P.OnPrintPage(&G, C, 1, width, H);

        const int nFixed = G.FixedCols();
        const int avail = width - S.RightSize - (S.Centered ? 0 : S.LeftSize);
        j = range.Left;
        while (j <= range.Right && !cancelled && !stop) {
            ++stripNo;
            stripPage = 0;
            // Fixed columns repeat on every strip after the first, and on the first one too when
            // the range starts right of them.
            repeatFixed = nFixed >= 1 && S.RepeatFixedCols && (stripNo > 1 || range.Left > nFixed);
            int Fw = 0;
            if (repeatFixed)
                for (int k = 0; k < nFixed; ++k)
                    Fw += P.MaxWidths[size_t(k)] + p;
            // Fill the strip with the columns that fit within both margins.
            int L = Fw;
            J = j;
            // With avail 1800, no fixed part and pitches of 700, two columns fit (1400) and the
            // third waits for the next strip.
            while (J <= range.Right && L + colPitch(J) <= avail) {
                L += colPitch(J);
                ++J;
            }
            --J;
            if (J < j) {
                // Not even the first column fits: it goes alone and runs past the margin.
                J = j;
                L += colPitch(j);
            }
            if (J < range.Right)
                multiStrip = true;
            P.FPrintPageWidth = L;
            P.FPrintColStart = j;
            P.FPrintColEnd = J;
            // Centred strips start at 0 and are shifted by half the free room; others start at the
            // left margin.
            const int base = S.Centered ? 0 : S.LeftSize;
            P.Indents[size_t(j)] = base;
            for (int c = j; c <= J; ++c)
                P.Indents[size_t(c) + 1] = P.Indents[size_t(c)] + colPitch(c);
            fixedIndents[0] = base;
            for (int k = 1; k <= nFixed; ++k)
                fixedIndents[size_t(k)] =
                    fixedIndents[size_t(k) - 1] + P.MaxWidths[size_t(k) - 1] + p;
            if (S.Centered && L < width) {
                const int d = (width - L) / 2;
                for (int c = j; c <= J + 1; ++c)
                    P.Indents[size_t(c)] += d;
                for (int k = 0; k <= nFixed; ++k)
                    fixedIndents[size_t(k)] += d;
            }
            // Strip columns move right by the width of the repeated fixed columns, which take the
            // strip's left side.
            for (int c = j; c <= J + 1; ++c)
                P.Indents[size_t(c)] += Fw;
            if (!repeatFixed)
                P.Indents[0] = P.Indents[size_t(j)];
            stripPages();
            j = J + 1;
            // A new page separates strips, but not after the last one.
            if (j <= range.Right && !cancelled && !stop) {
                startNewPage();
                ++K;
            }
        }
        // K is zero-based, so the page count is K + 1.
        return K + 1;
    }
};

// ---------------------------------------------------------------------------

TQelGridPrint::TQelGridPrint(TQelStringGrid& grid) : FGrid(grid) {}

TQelGridPrint::~TQelGridPrint() = default;

int TQelGridPrint::MapFontHeight(int pointsize) const
{
    // Points become units at 254 / 72 per point, times the scale factor, truncated and negated: 10
    // points at factor 1 give -35.
    return -int(std::trunc(pointsize * 254.0 / 72.0 * Fontscalefactor));
}

// Units back to points, without the scale factor: 35 gives 9.
int TQelGridPrint::MapFontSize(int Height) const { return int(std::trunc(Height * 72.0 / 254.0)); }

void TQelGridPrint::DoGetCellPrintBorder(int ACol, int ARow, TPen& APen, TCellBorders& Borders)
{
    // The callback receives the row before the column.
    if (OnGetCellPrintBorder)
        OnGetCellPrintBorder(&FGrid, ARow, ACol, APen, Borders);
}

void TQelGridPrint::DoPrintGetPageNum(int64_t PageNum, int PageColNum, QString& PageNumString)
{
    if (OnPrintGetPageNum)
        OnPrintGetPageNum(&FGrid, PageNum, PageColNum, PageNumString);
}

int64_t TQelGridPrint::PrintPages(TPrintCanvas& Canvas, TPrintPassMode Mode, bool SelectedOnly,
                                  int64_t Total, TPrintTarget* Printer)
{
    // The print fonts stay in place for the whole pass and the grid's fonts return when PrintPages
    // leaves, even by an exception.
    TFontSwap swap(FGrid, FPrintSettings);
    TPass pass(*this, Canvas, Mode, SelectedOnly, Total, Printer);
    // The range within the grid.
    TGridRect r = FPrintRect;
    // The range is clamped to the grid; a range lying wholly outside it ends with Left above
    // Right, and run answers 0.
    r.Left = std::max(0, r.Left);
    r.Top = std::max(0, r.Top);
    r.Right = std::min(r.Right, FGrid.ColCount() - 1);
    r.Bottom = std::min(r.Bottom, FGrid.RowCount() - 1);
    pass.range = r;
    pass.sel = FGrid.Selection();
    // A job's counting pass records its measurements and the following print pass reuses them.
    if (FRecordMeasures && Mode == pmCountPrint) {
        FMeasured = TMeasured{};
        pass.record = &FMeasured;
    } else if (FRecordMeasures && Mode == pmPrint && FMeasured.Valid) {
        pass.reuse = &FMeasured;
    }
    // The scale factor returns to 1 however the pass ends.
    struct TScaleReset {
        double& F;
        ~TScaleReset() { F = 1.0; }
    } reset{Fontscalefactor};
    return pass.run();
}

TGridRect TQelGridPrint::wholeGrid() const
{
    return TGridRect{0, 0, FGrid.ColCount() - 1, FGrid.RowCount() - 1};
}

TGridRect TQelGridPrint::selectionRange() const { return FGrid.Selection(); }

void TQelGridPrint::runJob(TPrintTarget& printer, const TGridRect& range, bool selectedOnly)
{
    FGrid.ExportNotification(TQelStringGrid::esExportStart, -1);
    FPrintRect = range;
    // The orientation is set before the page size is read.
    if (!FPrintSettings.UseDefaultOrientation)
        printer.SetOrientation(FPrintSettings.Orientation);
    const TRect page = printer.PageUnits();
    PrevRect = TRect{0, 0, page.Width(), page.Height()};
    printer.SetJobTitle(FPrintSettings.JobName);
    // The recorded measurements are dropped however the job ends, so no later pass reuses them.
    struct TForget {
        TQelGridPrint& P;
        ~TForget()
        {
            P.FRecordMeasures = false;
            P.FMeasured = TMeasured{};
        }
    } forget{*this};
    FMeasured = TMeasured{};
    FRecordMeasures = true;
    int64_t n;
    if (!FastPrint) {
        n = PrintPages(printer.MeasureCanvas(), pmCountPrint, selectedOnly, -1);
    } else {
        // Fast printing does not count; the page range runs up to the largest int.
        n = INT_MAX;  // not counted
    }
    FPrintPageFrom = 1;
    FPrintPageTo = n;
    FPrintPageNum = n;
    if (OnPrintStart) {
        // The callback may narrow the page range; an empty or invalid range ends the job before
        // the document is begun.
        OnPrintStart(&FGrid, n, FPrintPageFrom, FPrintPageTo);
        if (FPrintPageFrom <= 0 || FPrintPageTo <= 0 || FPrintPageTo < FPrintPageFrom)
            return;  // nothing was begun, so nothing reaches the printer
    }
    if (n <= 0)
        return;
    FPrintPageNum = FPrintPageTo;
    printer.BeginDoc();
    try {
        // The page total is passed only when the pages were counted.
        PrintPages(printer.Canvas(), pmPrint, selectedOnly, FastPrint ? -1 : n, &printer);
    } catch (...) {
        // On failure the document is ended and the grid told of the failure before the exception
        // goes on.
        printer.EndDoc();
        FGrid.ExportNotification(TQelStringGrid::esExportFail, -1);
        throw;
    }
    printer.EndDoc();
    FGrid.ExportNotification(TQelStringGrid::esExportDone, -1);
}

void TQelGridPrint::runPreview(TPrintCanvas& canvas, const TRect& displayRect,
                               const TGridRect& range, bool selectedOnly)
{
    FGrid.ExportNotification(TQelStringGrid::esExportStart, -1);
    FPrintRect = range;
    PrevRect = displayRect;
    // The export is reported done and preview mode ends however the preview leaves.
    struct TDone {
        TQelGridPrint& P;
        ~TDone()
        {
            P.FGrid.ExportNotification(TQelStringGrid::esExportDone, -1);
            P.IsPrintPreview = false;
        }
    } done{*this};
    // Fast preview skips counting and takes one page.
    const int64_t n = FastPrint ? 1 : PrintPages(canvas, pmCountPreview, selectedOnly, -1);
    FPrintPageNum = n;
    int64_t from = 1, to = n;
    IsPrintPreview = true;
    if (OnPrintStart)
        OnPrintStart(&FGrid, n, from, to);
    // The callback may veto the preview with an empty or invalid range.
    if (from > 0 && to > 0 && to >= from)
        PrintPages(canvas, pmPreview, selectedOnly, FastPrint ? -1 : n);
}

void TQelGridPrint::runDraw(TPrintCanvas& canvas, const TRect& drawRect, const TGridRect& range)
{
    FPrintRect = range;
    PrevRect = drawRect;
    // A draw is one page: pages other than 1 are out of range, and no printer gets a new page.
    FPrintPageFrom = FPrintPageTo = FPrintPageNum = 1;
    PrintPages(canvas, pmPrint, false, 1);
}

void TQelGridPrint::Print(TPrintTarget& printer) { runJob(printer, wholeGrid(), false); }
void TQelGridPrint::PrintSelection(TPrintTarget& printer)
{
    runJob(printer, selectionRange(), false);
}
void TQelGridPrint::PrintRect(TPrintTarget& printer, const TGridRect& Gridrect)
{
    runJob(printer, Gridrect, false);
}
// Both selected-row and selected-column printing filter the whole grid by the selection, which
// limits rows and columns alike.
void TQelGridPrint::PrintSelectedRows(TPrintTarget& printer) { runJob(printer, wholeGrid(), true); }
void TQelGridPrint::PrintSelectedCols(TPrintTarget& printer) { runJob(printer, wholeGrid(), true); }

void TQelGridPrint::PrintPreview(TPrintCanvas& Canvas, const TRect& Displayrect)
{
    runPreview(Canvas, Displayrect, wholeGrid(), false);
}
void TQelGridPrint::PrintPreviewRect(TPrintCanvas& Canvas, const TRect& Displayrect,
                                     const TGridRect& Gridrect)
{
    runPreview(Canvas, Displayrect, Gridrect, false);
}
void TQelGridPrint::PrintPreviewSelection(TPrintCanvas& Canvas, const TRect& Displayrect)
{
    runPreview(Canvas, Displayrect, selectionRange(), false);
}
void TQelGridPrint::PrintPreviewSelectedRows(TPrintCanvas& Canvas, const TRect& Displayrect)
{
    runPreview(Canvas, Displayrect, wholeGrid(), true);
}
void TQelGridPrint::PrintPreviewSelectedCols(TPrintCanvas& Canvas, const TRect& Displayrect)
{
    runPreview(Canvas, Displayrect, wholeGrid(), true);
}

void TQelGridPrint::PrintDraw(TPrintCanvas& Canvas, const TRect& DrawRect)
{
    runDraw(Canvas, DrawRect, wholeGrid());
}
void TQelGridPrint::PrintDrawRect(TPrintCanvas& Canvas, const TRect& DrawRect,
                                  const TGridRect& Gridrect)
{
    runDraw(Canvas, DrawRect, Gridrect);
}

void TQelGridPrint::SavePrintSettings(const QString& Key, const QString& Section)
{
    TIniFile ini(Key);
    FPrintSettings.SaveToIni(ini, Section);
    // The settings are written to the file only here, after all were set.
    ini.UpdateFile();
}

void TQelGridPrint::LoadPrintSettings(const QString& Key, const QString& Section)
{
    TIniFile ini(Key);
    // Loading only reads, so the file is not written back.
    FPrintSettings.LoadFromIni(ini, Section);
}
