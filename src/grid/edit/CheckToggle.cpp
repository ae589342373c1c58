// TQelStringGrid: the click on a check box or radio button in a cell and the Space key on
// the current cell's box or button. The model's operations are in cells/CheckBoxes.cpp.
#include "QelGrid.h"

namespace {

// The box or button graphic of a stored cell, or null.
TCellGraphic* GlyphGraphic(TQelStringGrid& grid, int realCol, int displRow)
{
    if (realCol < 0 || displRow < 0 || realCol >= grid.TotalColCount() ||
        displRow >= grid.RowCount() || !grid.HasCellProps())
        return nullptr;
    auto* g = dynamic_cast<TCellGraphic*>(grid.CellGraphic(realCol, displRow));
    return g && (IsCheckBoxKind(g->FCellType) || g->FCellType == ctRadioButton) ? g : nullptr;
}

}  // namespace

bool TQelStringGrid::ToggleCheckBoxInteractive(int ACol, int ARow, bool ByMouse)
{
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return false;
    const TGridCoord bc = BaseCell(RealColIndex(ACol), ARow);
    TCellGraphic* g = GlyphGraphic(*this, bc.X, bc.Y);
    if (!g)
        return false;
    // A disabled row never toggles; otherwise the cell must be editable unless
    // CheckAlwaysActive says boxes work in every cell.
    if (!RowEnabled(bc.Y))
        return false;
    if (!FControlLook.CheckAlwaysActive()) {
        bool can = true;
        DoCanEditCell(DisplColIndex(bc.X), bc.Y, can);
        if (!can)
            return false;
    }
    if (g->FCellType == ctRadioButton)
        return SelectRadioButtonInteractive(DisplColIndex(bc.X), bc.Y);
    const int realRow = RealRowIndex(bc.Y);
    if (!ToggleCheckBox(bc.X, realRow))
        return false;
    if (ByMouse) {
        FCheckDown = TGridCoord{bc.X, realRow};
        if (OnCheckBoxClick)
            OnCheckBoxClick(this, bc.X, realRow, IsChecked(bc.X, realRow));
    }
    return true;
}

bool TQelStringGrid::SelectRadioButtonInteractive(int ACol, int ARow)
{
    const int realCol = RealColIndex(ACol);
    TCellGraphic* g = GlyphGraphic(*this, realCol, ARow);
    if (!g || g->FCellType != ctRadioButton)
        return false;
    if (g->FCellBoolean)
        return true;
    g->FCellBoolean = true;
    InvalidateCell(ACol, ARow);
    // The group's other buttons are the run of radio buttons on either side of this one.
    const auto uncheck = [this](int col, int row) {
        TCellGraphic* n = GlyphGraphic(*this, col, row);
        if (!n || n->FCellType != ctRadioButton)
            return false;
        if (n->FCellBoolean) {
            n->FCellBoolean = false;
            if (!IsHiddenColumn(col))
                InvalidateCell(DisplColIndex(col), row);
        }
        return true;
    };
    if (g->FCellAngle == rgCol) {
        for (int r = ARow - 1; r >= 0 && uncheck(realCol, r); --r) {
        }
        for (int r = ARow + 1; r < RowCount() && uncheck(realCol, r); ++r) {
        }
    } else if (g->FCellAngle == rgRow) {
        for (int c = ACol - 1; c >= 0 && uncheck(RealColIndex(c), ARow); --c) {
        }
        for (int c = ACol + 1; c < ColCount() && uncheck(RealColIndex(c), ARow); ++c) {
        }
    }
    if (OnRadioButtonClick)
        OnRadioButtonClick(this, realCol, RealRowIndex(ARow));
    return true;
}

bool TQelStringGrid::CheckMouseDown(int x, int y)
{
    FCheckDown = TGridCoord{-1, -1};
    const TGridCoord hit = MouseCoord(x, y);
    if (hit.X < 0 || hit.Y < 0 || !HasCellProps())
        return false;
    const TGridCoord bc = BaseCell(RealColIndex(hit.X), hit.Y);
    if (!GlyphGraphic(*this, bc.X, bc.Y))
        return false;
    // The glyph sits in the inner rectangle of the whole (merged) cell, as painted.
    const TRect r = CellRectEx(DisplColIndex(bc.X), bc.Y);
    const TRect inner{r.Left + FGridLineWidth, r.Top + FGridLineWidth, r.Right - FGridLineWidth,
                      r.Bottom - FGridLineWidth};
    const TRect box = CheckBoxRect(DisplColIndex(bc.X), bc.Y, inner);
    if (x < box.Left || x >= box.Right || y < box.Top || y >= box.Bottom)
        return false;
    return ToggleCheckBoxInteractive(DisplColIndex(bc.X), bc.Y, true);
}

void TQelStringGrid::CheckMouseUp(int x, int y)
{
    const TGridCoord down = FCheckDown;
    FCheckDown = TGridCoord{-1, -1};
    if (down.X < 0 || !OnCheckBoxMouseUp)
        return;
    const TGridCoord hit = MouseCoord(x, y);
    if (hit.X < 0 || hit.Y < 0 || BaseCell(RealColIndex(hit.X), hit.Y).X != down.X ||
        RealRowIndex(BaseCell(RealColIndex(hit.X), hit.Y).Y) != down.Y)
        return;
    OnCheckBoxMouseUp(this, down.X, down.Y, IsChecked(down.X, down.Y));
}

bool TQelStringGrid::CheckSpaceKey()
{
    if (Col() < 0 || Row() < 0 || EditorVisible())
        return false;
    return ToggleCheckBoxInteractive(Col(), Row(), false);
}
