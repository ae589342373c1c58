// Painting of the filter drop-down glyphs in the header row and of the filter edit cells.
#include "QelGrid.h"
#include "look/FilterDropPaint.h"

#include <QPainter>

namespace {

// Whether a condition actually filters the column: an enabled one with a text (a filter
// edit cell left empty keeps a disabled condition on its column).
bool FiltersColumn(const TFilter& filter, int realCol)
{
    for (int i = 0; i < filter.Count(); ++i) {
        const TFilterData& d = filter[i];
        if (d.Column() == realCol && d.Enabled() && !d.Condition().isEmpty())
            return true;
    }
    return false;
}

}  // namespace

TRect TQelStringGrid::PaintFilterParts(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect)
{
    TRect text = ARect;
    QPainter* painter = ACanvas.Painter();
    if (!painter || ACol < 0 || ARow < 0)
        return text;
    const bool fixed = ACol < FixedCols() || ARow < FixedRows();
    if (fixed && HasFilterEdit(ACol, ARow)) {
        ACanvas.Brush().SetStyle(bsSolid);
        ACanvas.Brush().SetColor(FilterEdit().Color());
        ACanvas.FillRect(ARect);
        const int realCol = RealColIndex(ACol);
        const int kind =
            Filter().HasFilter(realCol) ? int(Filter().HasFilterType(realCol)) : int(ftContains);
        DrawFilterKindGlyph(*painter, FilterKindGlyphRect(ToQRect(ARect)), kind);
        text.Left = std::min(text.Right, ARect.Left + kFilterKindRoom);
    }
    if (ShowsFilterGlyph(ACol, ARow)) {
        const int realCol = RealColIndex(ACol);
        const bool active = FilterActive() && FiltersColumn(Filter(), realCol);
        const TFilterDropDown& look = FilterDropDown();
        DrawFilterGlyph(*painter, FilterGlyphRect(ToQRect(ARect)), active, look.Glyph(),
                        look.GlyphActive());
        text.Right = std::max(text.Left, ARect.Right - kFilterGlyphRoom);
    }
    return text;
}

bool TQelStringGrid::ShowsFilterGlyph(int ACol, int ARow)
{
    if (!FilterDropDownAuto() || ARow != FilterDropDownRow() || ACol < 0 || ACol >= ColCount())
        return false;
    if (ACol < FixedCols() && FilterDropDownColumns() != fdAll)
        return false;
    // Building every column's list at each paint would read every row; a column shows its
    // glyph when it has rows to list (shown or hidden by a filter) or a program fills lists.
    return OnGetColumnFilter || RowCount() - FixedRows() - FixedFooters() > 0 ||
           NumHiddenRows() > 0;
}
