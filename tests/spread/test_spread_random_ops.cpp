// A random self-check of the spreadsheet grid: seeded sequences of edits, copies
// and pastes, fills, pastes of outside text, cuts, hidden rows, sorts and row and
// column inserts and removals (SpreadRandomOps.h).  After every step each cell's
// value and shown text equal those of a fresh grid loaded with the same texts and
// recalculated from scratch; a formula is never left uncalculated.
//
// One test per family of operations, so a failing family shows by name.  A failure
// prints the seed and the steps; ZELK_RANDOM_OPS_SEED=<seed> runs only that seed
// (in every family), ZELK_RANDOM_OPS_SEQUENCES=<n> changes the number of sequences.
#include "SpreadRandomOps.h"

#include <gtest/gtest.h>

#include <optional>

using namespace randomops;

namespace {

constexpr int kSteps = 25;

int SequenceCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZELK_RANDOM_OPS_SEQUENCES", &ok);
    return ok && n > 0 ? n : 60;
}

std::optional<uint64_t> OnlySeed()
{
    const QByteArray v = qgetenv("ZELK_RANDOM_OPS_SEED");
    if (v.isEmpty())
        return std::nullopt;
    return v.toULongLong();
}

// The first difference between the grid and a fresh grid with its texts, or "".
QString CompareWithFresh(TQelSpreadGrid& g)
{
    TQelSpreadGrid fresh;
    const int cols = DataCols(g), rows = DataRows(g);
    SetupEditableSheet(fresh, cols, rows);
    fresh.SetCellNameMode(g.CellNameMode());
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            fresh.WriteCellText(c, r, RealText(g, c, r));
    fresh.Recalc();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const TCellShot a = GridShot(g, c, r);
            const TCellShot b = GridShot(fresh, c, r);
            bool same = a.Kind == b.Kind;
            if (same && a.Kind == TCellShot::kNumber)
                same = SameNumber(a.Number, b.Number);
            if (same && a.Kind == TCellShot::kText)
                same = a.String == b.String;
            QString shownA, shownB;
            if (same && !g.IsHiddenRow(r) && a.Kind != TCellShot::kError) {
                shownA = g.GetDisplText(c, g.DisplRowIndex(r));
                shownB = fresh.GetDisplText(c, r);
                same = shownA == shownB;
            }
            if (!same)
                return QStringLiteral("%1%2 \"%3\": value %4 (shown \"%5\"), recalculated from scratch %6 (shown \"%7\")")
                    .arg(CellName(c, r), g.IsHiddenRow(r) ? " (hidden row)" : "", a.Formula, a.ValueText(), shownA,
                         b.ValueText(), shownB);
        }
    return {};
}

void RunFamily(const char* family)
{
    const TOpMix& mix = MixNamed(family);
    int failed = 0, reported = 0, run = 0;
    const std::optional<uint64_t> only = OnlySeed();
    const int count = only ? 1 : SequenceCount();
    for (int i = 0; i < count; ++i) {
        const uint64_t seed = only ? *only : uint64_t(1000 + i);
        ++run;
        TQelSpreadGrid g;
        QString problem;
        size_t at = 0;
        TSequence seq = RunSequence(g, mix, seed, kSteps, [&](const TSequence&, size_t step) {
            problem = CompareWithFresh(g);
            at = step;
            return problem.isEmpty();
        });
        if (problem.isEmpty())
            continue;
        ++failed;
        if (reported++ < 3)
            ADD_FAILURE() << "after step " << at << ": " << problem.toStdString() << "\n"
                          << seq.Replay(at).toStdString();
    }
    EXPECT_EQ(failed, 0) << failed << " of " << run << " sequences of " << family
                         << " differ from a recalculation from scratch (the first three are shown above)";
}

}  // namespace

TEST(SpreadRandomOps, Edits) { RunFamily("Edits"); }
TEST(SpreadRandomOps, EditsR1C1) { RunFamily("EditsR1C1"); }
TEST(SpreadRandomOps, CopyPaste) { RunFamily("CopyPaste"); }
TEST(SpreadRandomOps, SmartFill) { RunFamily("SmartFill"); }
TEST(SpreadRandomOps, PasteOutsideText) { RunFamily("PasteOutsideText"); }
TEST(SpreadRandomOps, CutPaste) { RunFamily("CutPaste"); }
TEST(SpreadRandomOps, HideShow) { RunFamily("HideShow"); }
TEST(SpreadRandomOps, Sort) { RunFamily("Sort"); }
TEST(SpreadRandomOps, SortPlainKeys) { RunFamily("SortPlainKeys"); }
TEST(SpreadRandomOps, RowsInsertRemove) { RunFamily("RowsInsertRemove"); }
TEST(SpreadRandomOps, ColumnsInsertRemove) { RunFamily("ColumnsInsertRemove"); }
TEST(SpreadRandomOps, Mixed) { RunFamily("Mixed"); }
