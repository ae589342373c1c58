// Undo and redo of cell changes.
#include "GridTestSupport.h"

#include "QelGridUndo.h"

#include <vector>

namespace {

// Fixture that gives each test an undo component attached to the grid, so every test starts with
// an empty history bound to a live grid.
class Undo : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Attaching also binds the component to this grid: the first test below checks that
        // undo.Grid() then returns the grid.
        grid->SetUndoRedo(&undo);
    }
    void TearDown() override
    {
        // The grid is detached before the base tear-down runs, so neither the grid nor the member
        // keeps a pointer to the other while they are destroyed.
        grid->SetUndoRedo(nullptr);
        GridTest::TearDown();
    }
    // Writes a cell and registers the change, as an edit does.
    void Edit(int col, int row, const QString& text)
    {
        // The old text is read before the write. Reading it afterwards would record the new text
        // as the original, and undoing would then change nothing.
        undo.RegisterChange(col, row, grid->ReadCellText(col, row), text);
        grid->WriteCellText(col, row, text);
    }
    QString At(int col, int row) { return grid->ReadCellText(col, row); }

    TQelGridUndoRedo undo;
};

// Attaching a second component unbinds the first, whose Grid() becomes null. When the second one
// is destroyed at the end of its scope, the grid's UndoRedo() is null, so destruction clears the
// grid's side too.
TEST_F(Undo, AssigningTellsTheComponentItsGrid)
{
    EXPECT_EQ(undo.Grid(), grid.get());
    EXPECT_EQ(grid->UndoRedo(), &undo);
    {
        TQelGridUndoRedo other;
        grid->SetUndoRedo(&other);
        EXPECT_EQ(undo.Grid(), nullptr);
        EXPECT_EQ(other.Grid(), grid.get());
    }
    EXPECT_EQ(grid->UndoRedo(), nullptr);  // the component went away first
    // Reattaches the fixture's component, so the fixture ends in the state SetUp left it in.
    grid->SetUndoRedo(&undo);
}

TEST_F(Undo, SingleEntriesGoBackAndForth)
{
    struct Call {
        int col, row;
        QString orig, value;
    };
    std::vector<Call> undone, redone;
    undo.OnUndo = [&](TQelGridUndoRedo* s, TQelStringGrid* g, int c, int r, const QString& o,
                      const QString& n) {
        EXPECT_EQ(s, &undo);
        EXPECT_EQ(g, grid.get());
        undone.push_back({c, r, o, n});
    };
    undo.OnRedo = [&](TQelGridUndoRedo*, TQelStringGrid*, int c, int r, const QString& o,
                      const QString& n) {
        redone.push_back({c, r, o, n});
    };
    Edit(1, 1, QStringLiteral("a"));
    Edit(2, 3, QStringLiteral("b"));
    Edit(1, 1, QStringLiteral("c"));
    // Count is the number of stored entries and Level is the position in them; after three plain
    // edits both are 3, and nothing lies above to redo.
    EXPECT_EQ(undo.Count(), 3);
    EXPECT_EQ(undo.Level(), 3);
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());

    undo.Undo();
    EXPECT_EQ(At(1, 1), QStringLiteral("a"));
    ASSERT_EQ(undone.size(), 1u);
    // OnUndo gets the text being replaced (c) as the original and the text written back (a) as the
    // value. For the second redo the pair is empty then b.
    EXPECT_EQ(undone[0].orig, QStringLiteral("c"));
    EXPECT_EQ(undone[0].value, QStringLiteral("a"));
    undo.Undo();
    EXPECT_EQ(At(2, 3), QString());
    // Undoing an entry also makes its cell current, here column 2 and row 3.
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    undo.Undo();
    undo.Undo();  // nothing left
    EXPECT_EQ(At(1, 1), QString());
    EXPECT_EQ(undo.Level(), 0);
    EXPECT_FALSE(undo.CanUndo());
    // The fourth Undo at level 0 fires no callback, so only three calls were recorded.
    EXPECT_EQ(undone.size(), 3u);

    undo.Redo();
    undo.Redo();
    EXPECT_EQ(At(1, 1), QStringLiteral("a"));
    EXPECT_EQ(At(2, 3), QStringLiteral("b"));
    ASSERT_EQ(redone.size(), 2u);
    EXPECT_EQ(redone[1].orig, QString());
    EXPECT_EQ(redone[1].value, QStringLiteral("b"));
    undo.Redo();
    undo.Redo();  // nothing above the last
    EXPECT_EQ(At(1, 1), QStringLiteral("c"));
    EXPECT_EQ(undo.Level(), 3);
}

TEST_F(Undo, SequencesAreUndoneAndRedoneAsOne)
{
    Edit(1, 1, QStringLiteral("before"));
    undo.StartSequence();
    Edit(1, 1, QStringLiteral("x"));
    Edit(2, 1, QStringLiteral("y"));
    Edit(3, 1, QStringLiteral("z"));
    undo.StopSequence();
    // Six entries: the plain edit, a start marker, the three edits and a stop marker, at indexes
    // 0, 1, 2 to 4 and 5. The stop marker carries column -1.
    EXPECT_EQ(undo.Count(), 6);
    EXPECT_TRUE(undo.Items(1).SequenceStart);
    EXPECT_TRUE(undo.Items(5).SequenceStop);
    EXPECT_EQ(undo.Items(5).Col, -1);

    // One Undo walks back from the stop marker past the start marker, leaving level 1 at the plain
    // edit, so (1,1) shows "before" again.
    undo.Undo();
    EXPECT_EQ(undo.Level(), 1);
    EXPECT_EQ(At(1, 1), QStringLiteral("before"));
    EXPECT_EQ(At(2, 1), QString());
    EXPECT_EQ(At(3, 1), QString());

    undo.Redo();
    EXPECT_EQ(undo.Level(), 6);
    EXPECT_EQ(At(1, 1), QStringLiteral("x"));
    EXPECT_EQ(At(3, 1), QStringLiteral("z"));
}

TEST_F(Undo, MaxLevelDropsTheOldestAndTheWalkStopsAtTheFirstEntry)
{
    undo.SetMaxLevel(3);
    undo.StartSequence();
    Edit(1, 1, QStringLiteral("a"));
    Edit(1, 2, QStringLiteral("b"));
    Edit(1, 3, QStringLiteral("c"));  // drops the start marker
    undo.StopSequence();
    // With MaxLevel 3, the edit for c pushes the start marker out (start, a, b becomes a, b, c),
    // and the stop marker is appended after that trim. So Count is 4, and item 0 is the entry for
    // a.
    EXPECT_EQ(undo.Count(), 4);
    EXPECT_FALSE(undo.Items(0).SequenceStart);

    undo.Undo();  // no start marker left: ends at the first entry
    EXPECT_EQ(undo.Level(), 0);
    EXPECT_EQ(At(1, 1), QString());
    EXPECT_EQ(At(1, 2), QString());
    EXPECT_EQ(At(1, 3), QString());
    undo.Undo();
    EXPECT_EQ(undo.Level(), 0);

    // Plain entries beyond MaxLevel.
    undo.Reset();
    for (int i = 0; i < 10; ++i)
        Edit(2, 1, QString::number(i));
    // Ten edits of one cell with a cap of 3 keep only the last three: 6 to 7, 7 to 8, 8 to 9.
    // Undoing all of them stops at the oldest kept original, "6"; the extra undos find nothing.
    EXPECT_EQ(undo.Count(), 3);
    for (int i = 0; i < 5; ++i)
        undo.Undo();
    EXPECT_EQ(undo.Level(), 0);
    EXPECT_EQ(At(2, 1), QStringLiteral("6"));
}

// A change made after undoing drops the undone entries: they can no longer be
// redone, and undoing past the new change must not write their texts back.
TEST_F(Undo, ANewChangeDropsTheUndoneEntries)
{
    Edit(1, 1, QStringLiteral("a"));
    Edit(1, 1, QStringLiteral("b"));
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(At(1, 1), QString());
    EXPECT_TRUE(undo.CanRedo());
    Edit(1, 2, QStringLiteral("n"));
    // The new edit cuts off the two undone entries, so only the entry for (1,2) remains.
    EXPECT_EQ(undo.Count(), 1);
    EXPECT_FALSE(undo.CanRedo());
    undo.Undo();
    undo.Undo();  // nothing left to undo
    EXPECT_EQ(At(1, 2), QString());
    EXPECT_EQ(At(1, 1), QString());
}

// Sequences nest: an operation built of others is one step.
TEST_F(Undo, NestedSequencesAreOneStep)
{
    Edit(1, 1, QStringLiteral("before"));
    undo.StartSequence();
    Edit(1, 1, QStringLiteral("x"));
    undo.StartSequence();
    Edit(2, 1, QStringLiteral("y"));
    undo.StopSequence();
    Edit(3, 1, QStringLiteral("z"));
    undo.StopSequence();
    // One Undo reverts all three edits, so the walk pairs the inner markers and carries on to the
    // outer start marker.
    undo.Undo();
    EXPECT_EQ(At(1, 1), QStringLiteral("before"));
    EXPECT_EQ(At(2, 1), QString());
    EXPECT_EQ(At(3, 1), QString());
    undo.Redo();
    EXPECT_EQ(At(2, 1), QStringLiteral("y"));
    EXPECT_EQ(At(3, 1), QStringLiteral("z"));
}

TEST_F(Undo, EntriesOfCellsThatNoLongerExistChangeNothing)
{
    Edit(4, 9, QStringLiteral("last"));
    grid->SetRowCount(5);
    // The entry for (4,9) is passed over after the shrink to five rows: the level still drops to
    // 0, and Redo raises it to 1 without writing.
    undo.Undo();
    EXPECT_EQ(undo.Level(), 0);
    undo.Redo();
    EXPECT_EQ(undo.Level(), 1);

    // A component never attached to a grid keeps its registered entry: Undo leaves the level at 1.
    TQelGridUndoRedo alone;
    alone.RegisterChange(1, 1, QString(), QStringLiteral("x"));
    alone.Undo();  // no grid: nothing
    EXPECT_EQ(alone.Level(), 1);
}

}  // namespace
