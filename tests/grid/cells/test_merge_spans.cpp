// The merged-range encoding: random merges and splits against a model of ranges, with
// CheckConsistency after every step, and broken encodings that it must report.
#include "cells/MergeSpans.h"

#include "QelGrid.h"
#include <random>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks TMergeSpans, the per-cell encoding of merged ranges kept in cell properties, against a
// separate list of rectangles. A seeded random run of merges and splits updates both, then
// compares every cell's range, origin and offsets. A second test corrupts one cell's marks around
// a known 2x2 range and expects CheckConsistency to name the problem. A third test covers property
// lookup that must not create properties. The fixture grid is 7 by 6 with no fixed cells.
class MergeSpansTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(7);
        g.SetRowCount(6);
        g.SetFixedCols(0);
        g.SetFixedRows(0);
    }
    TQelStringGrid g;
};

// The range of the model holding (c, r), or a one-cell range.
TGridRect modelRange(const std::vector<TGridRect>& ranges, int c, int r)
{
    // Model ranges never overlap, so at most one range can hold the cell.
    for (const TGridRect& m : ranges)
        if (c >= m.Left && c <= m.Right && r >= m.Top && r <= m.Bottom)
            return m;
    // The one-cell range matches what an unmerged cell reports below.
    return TGridRect{c, r, c, r};
}

TEST_F(MergeSpansTest, RandomMergesAndSplitsKeepTheEncodingSound)
{
    // A fixed seed repeats the same 400 steps on every run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<TGridRect> model;
    for (int step = 0; step < 400; ++step) {
        const int c = pick(g.ColCount());
        const int r = pick(g.RowCount());
        // Two steps in three merge; the third splits.
        if (pick(3) > 0) {
            const int w = 1 + pick(3);
            const int h = 1 + pick(3);
            g.MergeCells(c, r, w, h);
            // The model changes only when the range fits in the grid, so the test expects an
            // overhanging merge to leave the grid unchanged.
            if (c + w <= g.ColCount() && r + h <= g.RowCount()) {
                const TGridRect added{c, r, c + w - 1, r + h - 1};
                // Ranges that overlap the new one are dropped, as the grid splits them before
                // merging.
                std::erase_if(model, [&](const TGridRect& m) {
                    return m.Left <= added.Right && added.Left <= m.Right &&
                           m.Top <= added.Bottom && added.Top <= m.Bottom;
                });
                model.push_back(added);
            }
        } else {
            g.SplitCells(c, r);
            // A split removes the range holding the cell. On an unmerged cell it removes nothing.
            std::erase_if(model, [&](const TGridRect& m) {
                return c >= m.Left && c <= m.Right && r >= m.Top && r <= m.Bottom;
            });
        }
        const TMergeSpans spans(g);
        ASSERT_EQ(spans.CheckConsistency(), QString()) << "after step " << step;
        for (int y = 0; y < g.RowCount(); ++y)
            for (int x = 0; x < g.ColCount(); ++x) {
                const TGridRect want = modelRange(model, x, y);
                const TMergeSpans::TCellMerge m = spans.At(x, y);
                // Range() is read only for merged cells; any other cell stands for itself.
                const TGridRect got = m.Merged ? m.Range() : TGridRect{x, y, x, y};
                ASSERT_TRUE(got == want) << "cell " << x << "," << y << " step " << step;
                ASSERT_EQ(spans.Origin(x, y).X, want.Left);
                ASSERT_EQ(spans.Origin(x, y).Y, want.Top);
                ASSERT_EQ(spans.IsOrigin(x, y), x == want.Left && y == want.Top);
                if (m.Merged) {
                    // Offsets count from the range's origin: the origin has 0, 0.
                    EXPECT_EQ(m.OffX, x - want.Left);
                    EXPECT_EQ(m.OffY, y - want.Top);
                }
            }
    }
}

TEST_F(MergeSpansTest, BrokenEncodingsAreReported)
{
    struct TCase {
        const char* Name;
        void (*Break)(TQelStringGrid&);
        const char* Says;
    };
    // Each case damages one cell's marks around the 2x2 range at (1, 1), or adds a range that
    // clashes with it.
    const TCase cases[] = {
        {"covered cell points nowhere",
         [](TQelStringGrid& g) { TMergeSpans::MarkCovered(*g.GetCellProperties(4, 4), 1, 1); },
         "points at (3, 3)"},
        {"covered cell left out of its range",
         [](TQelStringGrid& g) { TMergeSpans::Clear(*g.GetCellProperties(2, 1)); },
         "(2, 1) of the range of (1, 1)"},
        {"range past the grid",
         [](TQelStringGrid& g) { TMergeSpans::MarkOrigin(*g.GetCellProperties(5, 4), 3, 0); },
         "reaches past the grid"},
        {"overlapping ranges",
         [](TQelStringGrid& g) { TMergeSpans::MarkOrigin(*g.GetCellProperties(0, 0), 1, 1); },
         "of the range of (0, 0)"},
        {"half an origin",
         [](TQelStringGrid& g) { TMergeSpans::MarkOrigin(*g.GetCellProperties(6, 0), -1, 2); },
         "has the spans -1, 2"},
        {"negative offset",
         [](TQelStringGrid& g) { TMergeSpans::MarkCovered(*g.GetCellProperties(6, 5), -1, 0); },
         "has the offsets -1, 0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh grid per case, checked sound before it is broken, so each report comes from that
        // case's change alone.
        TQelStringGrid grid;
        grid.SetColCount(7);
        grid.SetRowCount(6);
        grid.MergeCells(1, 1, 2, 2);
        ASSERT_EQ(TMergeSpans(grid).CheckConsistency(), QString());
        c.Break(grid);
        const QString says = TMergeSpans(grid).CheckConsistency();
        // Only part of the message is checked, the part naming the cell, range or values at fault.
        EXPECT_TRUE(says.contains(QString::fromLatin1(c.Says))) << says.toStdString();
    }
}

TEST_F(MergeSpansTest, FindCellPropertiesNeverCreates)
{
    // Lookup alone never creates properties. Indices outside the grid also give null.
    EXPECT_EQ(g.FindCellProperties(2, 2), nullptr);
    EXPECT_FALSE(g.HasCellProperties(2, 2));
    EXPECT_EQ(g.FindCellProperties(-1, 0), nullptr);
    EXPECT_EQ(g.FindCellProperties(0, 99), nullptr);
    // GetCellProperties creates the object. Later lookups, including the const overload, return
    // that same pointer.
    TCellProperties* p = g.GetCellProperties(2, 2);
    EXPECT_EQ(g.FindCellProperties(2, 2), p);
    const TQelStringGrid& cg = g;
    EXPECT_EQ(cg.FindCellProperties(2, 2), p);
    // A foreign object in the slot is no properties object.
    TObject foreign;
    // Properties share the cell's object slot, so any other object stored there is not reported as
    // properties.
    g.SetObjects(3, 3, &foreign);
    EXPECT_EQ(g.FindCellProperties(3, 3), nullptr);
    // Clearing the slot keeps the grid from holding a pointer to the local object after the test
    // ends.
    g.SetObjects(3, 3, nullptr);
}

}  // namespace
