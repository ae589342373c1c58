// Painting of the filter drop-down glyphs in the header row and of the filter edit cells.
#include "QelGrid.h"
#include "look/FilterDropPaint.h"

#include <QPainter>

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
        const bool active = FilterActive() && Filter().HasFilter(realCol);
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
