// The filter edit row: a header row whose cells take a filter text and a condition kind,
// the editor and the kind menu that change them, and applying the column's condition.
#include "QelGrid.h"
#include "edit/FilterDropDown.h"
#include "look/FilterDropPaint.h"

// Only cells in the filter edit row qualify. With fdAll every column counts; otherwise only normal
// columns do, between the fixed left and fixed right columns. For example, ColCount 6, FixedCols 1
// and FixedRightCols 1 give columns 1 to 4. OnHasFilterEdit may overrule the result either way.
bool TQelStringGrid::HasFilterEdit(int ACol, int ARow)
{
    const TFilterEdit& fe = FilterEdit();
    if (!fe.Enabled() || ARow != fe.Row() || ACol < 0 || ACol >= ColCount())
        return false;
    bool has =
        fe.Columns() == fdAll || (ACol >= FixedCols() && ACol <= ColCount() - FixedRightCols() - 1);
    if (OnHasFilterEdit)
        OnHasFilterEdit(this, ACol, has);
    return has;
}

bool TQelStringGrid::FilterEditMouseDown(int x, int y)
{
    // A mark left by an earlier press is always dropped, so FilterEditMouseUp acts only on the
    // glyph pressed in this click.
    FFilterKindCol = -1;
    const TGridCoord hit = MouseCoord(x, y);
    if (hit.X < 0 || hit.Y < 0)
        return false;
    // Only fixed cells carry filter edits.
    if (!(hit.X < FixedCols() || hit.Y < FixedRows()) || !HasFilterEdit(hit.X, hit.Y))
        return false;
    const TRect cell = CellRect(hit.X, hit.Y);
    // A press on the kind glyph only marks the column. The menu opens on release, in
    // FilterEditMouseUp.
    if (FilterKindHit(ToQRect(cell), x, y)) {
        FFilterKindCol = hit.X;
        return true;
    }
    // Only the inner part of the cell opens the editor: right of the 22-pixel glyph strip and
    // inside a 4-pixel margin. A press on the margins does nothing here.
    if (x > cell.Left + 22 && x < cell.Right - 4 && y > cell.Top + 4 && y < cell.Bottom - 4) {
        OpenFilterEditor(hit.X);
        return true;
    }
    return false;
}

bool TQelStringGrid::FilterEditMouseUp(int x, int y)
{
    const int marked = FFilterKindCol;
    FFilterKindCol = -1;
    // The release is consumed even when it leaves the glyph, so a press that began on a glyph
    // never falls through to other handling.
    if (marked < 0)
        return false;
    const TGridCoord hit = MouseCoord(x, y);
    const TRect cell = CellRect(marked, FilterEdit().Row());
    if (hit.X != marked || hit.Y != FilterEdit().Row() || !FilterKindHit(ToQRect(cell), x, y))
        return true;
    const int realCol = RealColIndex(marked);
    // The captions as they are now: a program may rename them at any time.
    const QStringList names = FilterEdit().TypeNames();
    if (IQelFilterHost* host = FilterHost())
        host->ShowFilterKindMenu(realCol, cell, names, int(Filter().HasFilterType(realCol)));
    return true;
}

TRect FilterEditorBounds(const TQelStringGrid& grid, int displCol)
{
    // A cell with no width or height (scrolled out of view) gives an empty rectangle. Otherwise
    // kFilterKindRoom stays free on the left for the kind glyph.
    const TRect cell = grid.CellRect(displCol, grid.FilterEdit().Row());
    if (cell.Width() <= 0 || cell.Height() <= 0)
        return {};
    return {cell.Left + kFilterKindRoom, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
}

void TQelStringGrid::OpenFilterEditor(int displCol)
{
    // The real column is stored, so a column moved while the editor is open still gets the text.
    FFilterEditCol = RealColIndex(displCol);
    const TRect bounds = FilterEditorBounds(*this, displCol);
    const QString text = Cells(FFilterEditCol, FilterEdit().Row());
    if (IQelFilterHost* host = FilterHost())
        host->ShowFilterEditor(bounds, FilterEdit().Color(), text);
}

bool TQelStringGrid::FilterEditFinished(const QString& text)
{
    const int col = FFilterEditCol;
    // With no editor open there is nothing to commit, so this reports success.
    if (col < 0)
        return true;
    const int row = FilterEdit().Row();
    QString value = text;
    bool valid = true;
    if (OnCellValidate)
        OnCellValidate(this, col, row, value, valid);
    // A rejected text keeps FFilterEditCol set, so the editor stays tied to its column for another
    // try.
    if (!valid)
        return false;
    FFilterEditCol = -1;
    if (OnEditingDone)
        OnEditingDone(this);
    SetCells(col, row, value);
    // ftNone keeps the column's current condition kind and only rebuilds the condition from the
    // new text.
    ApplyFilterEdit(col, int(ftNone));
    return true;
}

void TQelStringGrid::FilterEditCancelled() { FFilterEditCol = -1; }

void TQelStringGrid::FilterEditKindChosen(int realCol, int kind)
{
    if (kind < 0 || kind > int(ftClear) || realCol < 0 || realCol >= AllColCount())
        return;
    ApplyFilterEdit(realCol, kind);
}

// The filter is switched off while the column's entry is changed and on again afterwards. The
// column's entry is reused when it exists; otherwise one is created with the kind ftContains.
// ftClear empties the cell and falls back to ftContains.
void TQelStringGrid::ApplyFilterEdit(int ACol, int Kind)
{
    if (ACol < 0 || ACol >= AllColCount() || Kind < 0 || Kind > int(ftNone))
        return;
    const int realCol = ACol;
    TFilterType kind = TFilterType(Kind);
    SetFilterActive(false);
    const int row = FilterEdit().Row();
    if (kind == ftClear) {
        SetCells(realCol, row, QString());
        kind = ftContains;
    }
    const QString text = Cells(realCol, row);
    TFilterData* data = nullptr;
    if (Filter().HasFilter(realCol)) {
        data = &Filter().ColumnFilter(realCol);
    } else {
        data = &Filter().Add();
        data->SetFilterType(ftContains);
    }
    data->SetColumn(realCol);
    if (kind != ftNone)
        data->SetFilterType(kind);
    data->BuildCondition(text);
    // Empty text keeps the column's entry but disables it, so its kind survives for the next text.
    data->SetEnabled(!text.isEmpty());
    if (OnFilterEditUpdate)
        OnFilterEditUpdate(this, realCol, text, kind);
    // The cell shows its kind's glyph.
    if (DisplColIndex(realCol) >= 0)
        InvalidateCell(DisplColIndex(realCol), row);
    SetFilterActive(true);
    // Row 0 is always repainted; the filter edit row is repainted too when it is another row.
    InvalidateRow(0);
    if (row != 0)
        InvalidateRow(row);
    if (OnFilterDone)
        OnFilterDone(this);
}
