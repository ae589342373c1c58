// Clearing, row and column operations: cells, properties, hidden columns and
// rows, notifications.  The fixture checks that no property object or graphic
// is leaked or freed twice.
#include "GridTestSupport.h"

#include <vector>

namespace {

// Fixture whose changes vector records every rectangle passed to OnCellsChanged, so a test can
// count notifications and check what each one covered. The grids here start with 5 columns and 10
// rows, as the full-grid rectangle (0,0,4,9) asserted below shows.
class Rows : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // The fixture never empties the list; tests clear it after setup steps that may notify and
        // before the call they check.
        grid->OnCellsChanged = [this](TObject*, const TGridRect& r) { changes.push_back(r); };
    }
    // Fills every cell with "c,r".
    void Fill()
    {
        // Loops to TotalColCount, not ColCount, so a hidden column would be filled as well.
        for (int c = 0; c < grid->TotalColCount(); ++c)
            for (int r = 0; r < grid->RowCount(); ++r)
                grid->WriteCellText(c, r, Name(c, r));
    }
    // The text names the cell it was written to, so "3,2" found at (3,5) shows the row came down
    // from row 2.
    static QString Name(int c, int r) { return QStringLiteral("%1,%2").arg(c).arg(r); }
    std::vector<TGridRect> changes;
};

TEST_F(Rows, ClearRectFreesPropertiesAndEmptiesTexts)
{
    Fill();
    // Setting a graphic creates a property object at (1,1). With the two below there are three
    // objects, two of them inside the rectangle cleared next.
    grid->SetCellGraphic(1, 1, new TCellGraphic);
    grid->GetCellProperties(2, 2);
    grid->GetCellProperties(4, 9);
    // The arguments are inclusive corners, so (1,1) to (2,2) clears four cells. It frees the
    // objects at (1,1) and (2,2) and the graphic, and leaves (4,9), hence one live object and no
    // live graphic.
    grid->ClearRect(1, 1, 2, 2);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], GridRect(1, 1, 2, 2));
    EXPECT_EQ(live_.NewProps(), 1);
    EXPECT_EQ(live_.NewGraphics(), 0);
    EXPECT_EQ(grid->ReadCellText(1, 1), QString());
    EXPECT_EQ(grid->ReadCellText(2, 2), QString());
    EXPECT_EQ(grid->ReadCellText(3, 2), Name(3, 2));
    EXPECT_TRUE(grid->FHasCellProps);  // partial clear

    // Clearing everything frees the last object at (4,9); only then does FHasCellProps drop.
    grid->ClearRect(0, 0, 4, 9);
    EXPECT_FALSE(grid->FHasCellProps);
    EXPECT_EQ(live_.NewProps(), 0);
}

TEST_F(Rows, InvertedRectangleClearsNothingButNotifies)
{
    Fill();
    // Right and bottom lie below left and top, so no cell is cleared, yet one notification is
    // still sent.
    grid->ClearRect(3, 3, 1, 1);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(grid->ReadCellText(2, 2), Name(2, 2));
}

TEST_F(Rows, ClearTextOnlyKeepsPropertiesAndTheFlag)
{
    // A 2x2 block based at (1,1); the four live objects counted below come from it.
    grid->MergeCells(1, 1, 2, 2);
    grid->WriteCellText(1, 1, QStringLiteral("base"));
    grid->SetClearTextOnly(true);
    grid->ClearRect(2, 2, 2, 2);  // a covered cell
    // Clearing a covered cell reaches its base, so the base text is gone, while ClearTextOnly
    // keeps all four objects.
    EXPECT_EQ(grid->ReadRawCellText(1, 1), QString());
    EXPECT_EQ(live_.NewProps(), 4);
    grid->Clear();
    EXPECT_TRUE(grid->FHasCellProps);  // the objects survived the whole-grid clear
    // The merge survives the whole-grid clear: (2,2) still reports (1,1) as its base.
    EXPECT_EQ(grid->BaseCell(2, 2), (TGridCoord{1, 1}));
}

TEST_F(Rows, WholeGridClearKeepsTheFlagWhileHiddenRowsHoldProperties)
{
    grid->GetCellProperties(1, 3);
    // Row 3 holds the only object and is hidden, so the clear does not reach it and the flag stays
    // set; unhiding brings the object back.
    grid->HideRowData(3);
    grid->Clear();
    EXPECT_TRUE(grid->FHasCellProps);
    grid->UnHideRowData(3);
    EXPECT_TRUE(grid->HasCellProperties(1, 3));
}

TEST_F(Rows, ClearFamilyTakesRealColumnsAndNotifiesOnce)
{
    Fill();
    grid->HideColumnData(2);
    grid->HideColumnData(3);  // real columns 2 and 3 hidden: ColCount 3, total 5
    ASSERT_EQ(grid->ColCount(), 3);
    changes.clear();

    // Rows 4 and 5 are cleared across all five real columns, the hidden ones included, and the
    // rectangle uses real columns: (0,4) to (4,5).
    grid->ClearRows(4, 2);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], GridRect(0, 4, 4, 5));
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grid->ReadCellText(c, 4), QString()) << c;
        EXPECT_EQ(grid->ReadCellText(c, 6), Name(c, 6)) << c;
    }

    grid->ClearCols(3, 1);  // a hidden column, by its real index
    // One notification for the column clear, which empties only real column 3.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(grid->ReadCellText(3, 7), QString());
    EXPECT_EQ(grid->ReadCellText(0, 7), Name(0, 7));  // not collapsed onto column 0
    EXPECT_EQ(grid->ReadCellText(4, 7), Name(4, 7));

    // Column 0 stays fixed on the left (its row 8 text survives), and one fixed column on the
    // right takes real 4. That leaves real columns 1 to 3, hidden 2 and 3 included, as the normal
    // range cleared in row 8.
    grid->SetFixedRightCols(1);
    grid->ClearNormalRows(8, 1);
    EXPECT_EQ(changes.back(), GridRect(1, 8, 3, 8));
    EXPECT_EQ(grid->ReadCellText(0, 8), Name(0, 8));
    EXPECT_EQ(grid->ReadCellText(3, 8), QString());
    EXPECT_EQ(grid->ReadCellText(4, 8), Name(4, 8));

    // With one footer row, ClearNormalCols keeps row 0 and footer row 9 and clears rows 1 to 8 of
    // column 4, even though column 4 is the fixed right column.
    grid->SetFixedFooters(1);
    grid->ClearNormalCols(4, 1);
    EXPECT_EQ(changes.back(), GridRect(4, 1, 4, 8));
    EXPECT_EQ(grid->ReadCellText(4, 9), Name(4, 9));
    EXPECT_EQ(grid->ReadCellText(4, 0), Name(4, 0));

    // ClearNormalCells uses the same bounds, real columns 1..3 and rows 1..8. Clear then takes the
    // whole grid, making six notifications since the list was emptied.
    grid->ClearNormalCells();
    EXPECT_EQ(changes.back(), GridRect(1, 1, 3, 8));
    grid->Clear();
    EXPECT_EQ(changes.back(), GridRect(0, 0, 4, 9));
    EXPECT_EQ(changes.size(), 6u);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid->ReadCellText(c, 9), QString());

    // Guards: nothing, no notification.
    grid->ClearRows(1, 0);
    // Zero and negative counts return before clearing or notifying.
    grid->ClearCols(1, -1);
    EXPECT_EQ(changes.size(), 6u);
}

TEST_F(Rows, ClearAllReachesTheLargestCountsAndHiddenRows)
{
    // Grows to 20 rows, writes row 15, then shrinks to 10; the text and object at (1,15) stay
    // stored past RowCount.
    grid->SetRowCount(20);
    grid->WriteCellText(1, 15, QStringLiteral("far"));
    grid->GetCellProperties(1, 15);
    grid->SetRowCount(10);
    grid->WriteCellText(2, 3, QStringLiteral("hidden row"));
    grid->HideRowData(3);
    // ClearAll covers the largest row count reached, 20, so its rectangle ends at row 19 and the
    // object at row 15 is freed. It also empties the hidden real row 3.
    grid->ClearAll();
    EXPECT_EQ(changes.back(), GridRect(0, 0, 4, 19));
    EXPECT_EQ(live_.NewProps(), 0);
    grid->SetRowCount(20);
    EXPECT_EQ(grid->ReadCellText(1, 15), QString());
    EXPECT_EQ(grid->ReadRealCellText(2, 3), QString());
}

TEST_F(Rows, InsertRowsMovesTextsPropertiesAndHeights)
{
    grid->SetRowCount(5);
    Fill();
    // Heights 30..34 mark each row so the shift can be checked.
    for (int r = 0; r < 5; ++r)
        grid->SetRowHeights(r, 30 + r);
    grid->GetCellProperties(2, 3)->FObject = 23;
    grid->MergeCells(1, 4, 2, 1);
    changes.clear();

    // Two new rows at 1 push rows 1..4 down by two, to 5 rows + 2 = 7. Height 31 ends at row 3,
    // the object holding 23 moves from row 3 to row 5, and the block moves from row 4 to row 6.
    // Live objects stay three: one plain and two of the block.
    grid->InsertRows(1, 2, true);
    EXPECT_EQ(grid->RowCount(), 7);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], GridRect(0, 1, 4, 3));
    for (int r : {1, 2}) {
        EXPECT_EQ(grid->RowHeights(r), grid->DefaultRowHeight());
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(grid->ReadCellText(c, r), QString());
            EXPECT_FALSE(grid->HasCellProperties(c, r));
        }
    }
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(grid->RowHeights(r + 2), 30 + r);
        EXPECT_EQ(grid->ReadRawCellText(0, r + 2), Name(0, r));
    }
    EXPECT_EQ(grid->GetCellProperties(2, 5)->FObject, 23);
    EXPECT_EQ(grid->BaseCell(2, 6), (TGridCoord{1, 6}));  // the merged block moved whole
    EXPECT_EQ(live_.NewProps(), 3);
}

TEST_F(Rows, InsertRowsKeepsHiddenColumnsAndRowsInStep)
{
    Fill();
    // Real column 4 and real row 6 are hidden before one row is inserted at displayed row 2.
    grid->HideColumnData(4);
    grid->HideRowData(6);  // real row 6
    grid->InsertRows(2, 1, false);
    EXPECT_EQ(grid->ReadCellText(4, 3), Name(4, 2));  // hidden column moved with its row
    EXPECT_EQ(grid->RealRowIndex(6), 6);              // former real 5
    EXPECT_EQ(grid->RealRowIndex(7), 8);              // the hidden row is now real 7
    EXPECT_TRUE(grid->IsHiddenRow(7));
    EXPECT_EQ(grid->ReadRealCellText(0, 7), Name(0, 6));
}

TEST_F(Rows, AddRowAndAddColumn)
{
    Fill();
    // AddRow inserts row 10 and then clears it, giving both notifications; AddColumn adds none.
    grid->AddRow();
    EXPECT_EQ(grid->RowCount(), 11);
    EXPECT_EQ(grid->ReadCellText(1, 10), QString());
    EXPECT_EQ(changes.size(), 2u);  // the insertion, then the clear of the new row
    grid->AddColumn();
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->ReadCellText(5, 1), QString());
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(Rows, RemoveRowsShiftsUpAndFreesTheRemovedProperties)
{
    Fill();
    grid->GetCellProperties(1, 2);
    grid->SetCellGraphic(1, 3, new TCellGraphic);
    grid->GetCellProperties(1, 7)->FObject = 17;
    // The focus goes on row 9, which lies past the 7 rows left once three are removed.
    grid->FocusCell(1, 9, true);
    changes.clear();

    // Rows 2, 3 and 4 go. The objects at (1,2) and (1,3), with its graphic, are freed, and the one
    // from row 7 lands on row 4, leaving one live object. Row r now holds old row r+3, so row 6
    // shows "3,9".
    grid->RemoveRows(2, 3);
    EXPECT_EQ(grid->RowCount(), 7);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], GridRect(0, 2, 4, 5));
    for (int r = 2; r <= 6; ++r)
        EXPECT_EQ(grid->ReadCellText(3, r), Name(3, r + 3));
    EXPECT_EQ(grid->GetCellProperties(1, 4)->FObject, 17);
    EXPECT_EQ(live_.NewProps(), 1);
    EXPECT_EQ(live_.NewGraphics(), 0);
    // The current row must end up inside the shrunken grid.
    EXPECT_LT(grid->Row(), grid->RowCount());
}

TEST_F(Rows, RemoveRowsBoundaries)
{
    Fill();
    grid->GetCellProperties(2, 9);
    grid->RemoveRows(10, 1);  // at RowCount: nothing
    // A start past the end, a start below zero and a zero count each change nothing and notify
    // nothing.
    grid->RemoveRows(12, 1);
    grid->RemoveRows(-1, 1);
    grid->RemoveRows(1, 0);
    EXPECT_EQ(grid->RowCount(), 10);
    EXPECT_TRUE(changes.empty());

    grid->RemoveRows(7, 100);  // cut at the last row
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(changes.size(), 1u);
    // The cut takes rows 7..9 and frees the object at (2,9).
    EXPECT_EQ(live_.NewProps(), 0);
    EXPECT_EQ(grid->ReadCellText(1, 6), Name(1, 6));
}

TEST_F(Rows, RemoveRowsAroundHiddenRows)
{
    Fill();
    grid->HideRowData(4);  // real 4
    grid->HideRowData(7);  // displayed 7 = real 8
    // Displayed rows 3..5 are real rows 3, 5 and 6.
    grid->RemoveRows(3, 3);
    // 10 real rows minus 3 leaves 7; the 2 hidden rows are not counted, giving 5.
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->NumHiddenRows(), 2);
    // The remaining real rows, in order: 0 1 2 (4) 7 (8) 9 -> 0 1 2 (3) 4 (5) 6.
    EXPECT_TRUE(grid->IsHiddenRow(3));
    EXPECT_TRUE(grid->IsHiddenRow(5));
    EXPECT_EQ(grid->ReadRealCellText(0, 3), Name(0, 4));
    EXPECT_EQ(grid->ReadRealCellText(0, 4), Name(0, 7));
    EXPECT_EQ(grid->ReadRealCellText(0, 5), Name(0, 8));
    EXPECT_EQ(grid->ReadRealCellText(0, 6), Name(0, 9));
}

TEST_F(Rows, DeleteRowsFreesPropertiesOfHiddenColumnsToo)
{
    Fill();
    // The object in column 4 carries a graphic; hiding that column must not keep DeleteRows from
    // freeing both.
    grid->GetCellProperties(4, 2)->FGraphicObject = new TCellGraphic;
    grid->GetCellProperties(1, 2);
    grid->GetCellProperties(1, 5)->FObject = 15;
    grid->HideColumnData(4);
    changes.clear();
    // Deletes rows 2 and 3, freeing (4,2) with its graphic and (1,2); (1,5) moves to (1,3). The
    // rectangle stops at column 3, the last displayed column with one column hidden, unlike the
    // ClearRows rectangle, which reached real column 4.
    grid->DeleteRows(2, 2);
    EXPECT_EQ(grid->RowCount(), 8);
    EXPECT_EQ(live_.NewProps(), 1);
    EXPECT_EQ(live_.NewGraphics(), 0);
    EXPECT_EQ(grid->GetCellProperties(1, 3)->FObject, 15);
    EXPECT_EQ(grid->ReadCellText(4, 2), Name(4, 4));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], GridRect(0, 2, 3, 4));

    grid->DeleteRows(8, 1);  // past the end: nothing
    EXPECT_EQ(changes.size(), 1u);
    // Ten rows from row 6 are cut to the two that exist, leaving 6.
    grid->DeleteRows(6, 10);
    EXPECT_EQ(grid->RowCount(), 6);
}

TEST_F(Rows, InsertColsRaisesNoNotificationAndMovesHiddenColumns)
{
    Fill();
    grid->GetCellProperties(3, 1)->FObject = 31;
    grid->HideColumnData(4);
    changes.clear();
    // Two columns at 1 shift real 3 to 5 and the hidden real 4 to 6. ColCount grows from 4 to 6
    // and TotalColCount from 5 to 7, with no notification.
    grid->InsertCols(1, 2);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->TotalColCount(), 7);
    EXPECT_TRUE(grid->IsHiddenColumn(6));
    EXPECT_FALSE(grid->IsHiddenColumn(4));
    // ReadCellText takes real columns here: real 6 holds what was real 4.
    EXPECT_EQ(grid->ReadCellText(6, 2), Name(4, 2));
    EXPECT_EQ(grid->ReadCellText(5, 2), Name(3, 2));
    EXPECT_EQ(grid->GetCellProperties(5, 1)->FObject, 31);
    for (int c : {1, 2}) {
        EXPECT_EQ(grid->ReadCellText(c, 2), QString());
        EXPECT_FALSE(grid->HasCellProperties(c, 1));
        EXPECT_EQ(grid->ColWidths(c), grid->DefaultColWidth());
    }
    // The only hidden column, real 6, comes last, so displayed and real indexes agree.
    EXPECT_EQ(grid->RealColIndex(5), 5);
    EXPECT_EQ(grid->DisplColIndex(6), 6);
}

TEST_F(Rows, RemoveColsNotifiesTwiceAndCountsHiddenColumnsApart)
{
    grid->SetColCount(8);
    Fill();
    grid->GetCellProperties(3, 1);
    grid->GetCellProperties(6, 1)->FObject = 61;
    grid->HideColumnData(2);
    grid->HideColumnData(5);       // visible 6, hidden 2
    grid->SetClearTextOnly(true);  // kept by the clear, freed with the column
    changes.clear();

    grid->RemoveCols(2, 3);  // real 2 (hidden), 3, 4
    // The one call sends two notifications; the first rectangle ends at column 4, the second at
    // column 5.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], GridRect(2, 0, 4, 9));
    EXPECT_EQ(changes[1], GridRect(2, 0, 5, 9));
    // One of the two hidden columns was removed: 6 visible minus 2 gives 4, and 8 real minus 3
    // gives 5. The object at (3,1) is freed with its column despite ClearTextOnly, and the one
    // holding 61 moves from real 6 to real 3.
    EXPECT_EQ(grid->NumHiddenColumns(), 1);
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->TotalColCount(), 5);
    EXPECT_TRUE(grid->IsHiddenColumn(2));  // former real 5
    EXPECT_EQ(grid->ReadCellText(2, 3), Name(5, 3));
    EXPECT_EQ(grid->ReadCellText(3, 3), Name(6, 3));
    EXPECT_EQ(grid->GetCellProperties(3, 1)->FObject, 61);
    EXPECT_EQ(live_.NewProps(), 1);

    // Real columns 3 and 4 go, freeing the object holding 61.
    grid->RemoveCols(3, 100);  // cut at the last real column
    EXPECT_EQ(grid->TotalColCount(), 3);
    EXPECT_EQ(live_.NewProps(), 0);
    // A start past the end sends nothing, so the count stays at two per removal.
    grid->RemoveCols(9, 1);  // outside: nothing
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(Rows, StructuralChangesOnMergedCellsLeakNothing)
{
    grid->SetColCount(6);
    grid->SetRowCount(12);
    // A 3x3 block and a 2x2 block, with a graphic on the first block's base cell. Each later
    // insert, removal and shrink must free exactly what it drops.
    grid->MergeCells(1, 2, 3, 3);
    grid->MergeCells(2, 7, 2, 2);
    grid->SetCellGraphic(1, 2, new TCellGraphic);
    grid->InsertRows(3, 2);
    grid->RemoveRows(1, 3);
    grid->InsertCols(0, 1);
    grid->RemoveCols(2, 2);
    grid->DeleteRows(4, 3);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    // TearDown checks that destruction frees exactly what is left.
}

}  // namespace
