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

// Every cell's text, row by row ("|" between cells), real rows.
QStringList SheetTexts(TQelSpreadGrid& g)
{
    QStringList rows;
    for (int r = 1; r <= DataRows(g); ++r) {
        QStringList line;
        for (int c = 1; c <= DataCols(g); ++c)
            line << RealText(g, c, r);
        rows << line.join(u'|');
    }
    return rows;
}

QString FirstTextDifference(const QStringList& before, const QStringList& now)
{
    if (before.size() != now.size())
        return QStringLiteral("%1 rows, were %2").arg(now.size()).arg(before.size());
    for (qsizetype r = 0; r < before.size(); ++r)
        if (before[r] != now[r])
            return QStringLiteral("row %1 is \"%2\", was \"%3\"").arg(r + 1).arg(now[r], before[r]);
    return {};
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
            // The shown text too (of a shown cell; an error shows however the grid is set).
            QString shownA, shownB;
            if (!g.IsHiddenRow(r) && a.Kind != TCellShot::kError &&
                a.Kind != TCellShot::kUncalculated) {
                shownA = g.GetDisplText(c, g.DisplRowIndex(r));
                shownB = fresh.GetDisplText(c, r);
                same = same && shownA == shownB;
            }
            if (!same)
                return QStringLiteral("%1%2 \"%3\": value %4%5, recalculated from scratch %6%7")
                    .arg(CellName(c, r), g.IsHiddenRow(r) ? " (hidden row)" : "", a.Formula,
                         a.ValueText(), shownA.isNull() ? QString() : " (shown \"" + shownA + "\")",
                         b.ValueText(),
                         shownB.isNull() ? QString() : " (shown \"" + shownB + "\")");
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
        std::vector<QStringList> texts;  // the sheet's texts after each step
        TSequence seq = RunSequence(g, mix, seed, kSteps, [&](const TSequence& s, size_t step) {
            at = step;
            texts.push_back(SheetTexts(g));
            // An undo brings back the texts from before the step it undid.
            if (step >= 1 && s.Steps[step - 1].Op == TOp::Undo && step >= 2 &&
                texts[step] != texts[step - 2]) {
                problem = QStringLiteral("the undo did not bring back the texts: ") +
                          FirstTextDifference(texts[step - 2], texts[step]);
                return false;
            }
            problem = CompareWithFresh(g);
            return problem.isEmpty();
        });
        if (problem.isEmpty())
            continue;
        ++failed;
        if (reported++ < 3)
            ADD_FAILURE() << "after step " << at << ": " << problem.toStdString() << "\n"
                          << seq.Replay(at).toStdString();
    }
    EXPECT_EQ(failed, 0)
        << failed << " of " << run << " sequences of " << family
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
TEST(SpreadRandomOps, Undo) { RunFamily("Undo"); }
TEST(SpreadRandomOps, RefusedEdits) { RunFamily("RefusedEdits"); }
TEST(SpreadRandomOps, ColumnsInsertRemove) { RunFamily("ColumnsInsertRemove"); }
TEST(SpreadRandomOps, Mixed) { RunFamily("Mixed"); }

// Short sequences, each giving a result other than a spreadsheet gives (checked
// against LibreOffice Calc) in a run of the random sequences, or guarding a
// result that once was wrong (the retyped formula): each names one fault.
namespace {

struct TShortCase {
    const char* Name;
    const char* Steps;    // ParseStep commands separated by "|"
    const char* Cell;     // then this cell
    const char* Formula;  // holds this text
    const char* Value;    // and shows this value (TCellShot::ValueText)
};

const TShortCase kShortCases[] = {
    // A copied empty cell empties the cells it is pasted on.
    {"PastedEmptyCellEmptiesTheTarget", "edit A1 1|copy D1 D1 A1", "A1", "", "<empty>"},
    {"EmptyCellFilledIntoASelectionEmptiesIt", "edit A1 1|edit A2 1|fill D1 D1 A1 A2", "A2", "",
     "<empty>"},
    // A cut formula keeps reading the cells it read.
    {"CutFormulaKeepsItsReferences", "edit A1 1|edit B1 =A1*10|cut B1 B1 D3", "D3", "=A1*10", "10"},
    // A formula reading a cut cell follows it to its new place.
    {"ReferenceToACutCellFollowsIt", "edit A1 1|edit B1 =A1*10|cut A1 A1 A3", "B1", "=A3*10", "10"},
    // MIN and MAX read the whole range when a row above it is hidden.
    {"MaxBelowAHiddenRowReadsTheWholeRange",
     "edit A1 1|edit A2 2|edit A3 3|edit A4 4|edit A5 5|edit B1 =MAX(A4:A5)|hide 2 2", "B1",
     "=MAX(A4:A5)", "5"},
    {"MinBelowAHiddenRowReadsTheWholeRange",
     "edit A1 1|edit A2 2|edit A3 3|edit A4 4|edit A5 0|edit B1 =MIN(A4:A5)|hide 2 2", "B1",
     "=MIN(A4:A5)", "0"},
    // A column of formulas with ranges filled into a longer selection repeats.
    {"FillRepeatsFormulasWithRanges",
     "edit B1 1|edit B2 2|edit B3 3|edit A1 =SUM(B1:B2)|edit A2 =SUM(B2:B3)|fill A1 A2 C1 C4", "C3",
     "=SUM(D3:D4)", "0"},
    // A fill relocates each copy once, from the copied cell to its place.
    {"FillRelocatesOnce", "edit B1 1|edit B2 2|edit A1 =B1*2|edit A2 =B2*2|fill A1 A2 C1 C4", "C3",
     "=D3*2", "0"},
    // Text from another program is taken as it is.
    {"OutsideTextIsNotRelocated", "edit B1 5|edit C1 1|copy C1 C1 E3|text A1 =B1", "A1", "=B1",
     "5"},
    // A formula in a hidden row follows edits of what it reads.
    {"HiddenFormulaFollowsEdits", "edit A1 1|edit A2 =A1*2|hide 2 2|edit A1 5", "A2", "=A1*2",
     "10"},
    // An undo brings back the formula's value and its dependents'.
    {"UndoneFormulaIsCalculated", "edit B1 2|edit A1 =B1+1|text A1 5|undo", "A1", "=B1+1", "3"},
    {"UndoneEditUpdatesDependents", "edit A1 1|edit B1 =A1*2|edit A1 5|undo", "B1", "=A1*2", "2"},
    {"UndonePasteUpdatesDependents", "edit A1 1|edit B1 =A1*2|edit C1 7|copy C1 C1 A1|undo", "B1",
     "=A1*2", "2"},
    // A fill is one undo step.
    {"FillIsOneUndoStep", "edit A1 1|edit C1 =A1*2|fill C1 C1 C2 C3|undo", "C2", "", "<empty>"},
    // An edit the sheet refuses, putting "42" in its place ("999" here), updates what reads the
    // cell.
    {"RefusedEditUpdatesDependents", "edit A1 1|edit B1 =A1*2|edit A1 999", "B1", "=A1*2", "84"},
    // ... and its undo brings back the text before it.
    {"RefusedEditIsUndone", "edit A1 1|edit A1 999|undo", "A1", "1", "1"},
    // Typing a formula's text again leaves it calculated.
    {"RetypedFormulaIsCalculated", "edit A1 1|edit B1 =A1*2|edit B1 =A1*2", "B1", "=A1*2", "2"},
    // A sort on a column of formulas orders by their values.
    {"SortOnFormulasOrdersByValue",
     "edit B1 3|edit B2 1|edit B3 2|edit A1 =B1*1|edit A2 =B2*1|edit A3 =B3*1|sort 1 1 3", "B1",
     "1", "1"},
};

void PrintTo(const TShortCase& k, std::ostream* os) { *os << k.Name; }

class SpreadShortSequence : public ::testing::TestWithParam<TShortCase> {};

TEST_P(SpreadShortSequence, GivesTheSpreadsheetResult)
{
    const TShortCase& k = GetParam();
    TQelSpreadGrid g;
    SetupEditableSheet(g, 6, 8);
    RefuseNines(g);
    TQelGridUndoRedo undo;
    g.SetUndoRedo(&undo);
    for (const QString& command : QString::fromLatin1(k.Steps).split(u'|'))
        ApplyStep(g, ParseStep(g, command), &undo);
    g.SetUndoRedo(nullptr);
    const TGridCoord at = g.NameToCell(QString::fromLatin1(k.Cell));
    const TCellShot shot = GridShot(g, at.X, at.Y);
    EXPECT_EQ(shot.Formula.toStdString(), k.Formula) << k.Steps << " -> " << k.Cell;
    EXPECT_EQ(shot.ValueText().toStdString(), k.Value) << k.Steps << " -> " << k.Cell;
}

INSTANTIATE_TEST_SUITE_P(Found, SpreadShortSequence, ::testing::ValuesIn(kShortCases),
                         [](const ::testing::TestParamInfo<TShortCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
