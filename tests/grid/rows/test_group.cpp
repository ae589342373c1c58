// Row grouping of the string grid: the layouts Group makes (tables of cases), UnGroup
// taking them back, the group calculations into summary and header rows, and the
// column calculations they use.
#include "GridTestSupport.h"
#include "SysUtils.h"
#include "rows/GroupPlan.h"

#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class Grouping : public GridTest {
protected:
    // Row 0 holds the captions "c0".."c3"; row i + 1 holds "n<i>", the value, and a
    // number; column 0 is fixed.
    void Make(const QStringList& values, const QStringList& numbers = {})
    {
        grid->SetColCount(4);
        grid->SetRowCount(int(values.size()) + 1);
        grid->SetFixedRows(1);
        grid->SetFixedCols(1);
        for (int c = 0; c < 4; ++c)
            grid->SetCells(c, 0, QStringLiteral("c%1").arg(c));
        for (int i = 0; i < values.size(); ++i) {
            grid->SetCells(1, i + 1, QStringLiteral("n%1").arg(i));
            grid->SetCells(2, i + 1, values[i]);
            grid->SetCells(3, i + 1,
                           i < numbers.size() ? numbers[i] : QString::number((i + 1) * 10));
        }
        grid->SetColWidths(2, 77);
    }
    // Each normal row as "H:", "S:" or "" and its cells from column 1 on, "|" between.
    QStringList Rows() const
    {
        QStringList out;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < grid->ColCount(); ++c)
                cells << grid->Cells(c, r);
            const QString mark = grid->IsNode(r)      ? QStringLiteral("H:")
                                 : grid->IsSummary(r) ? QStringLiteral("S:")
                                                      : QString();
            out << mark + cells.join(u'|');
        }
        return out;
    }
    QStringList All() const
    {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->ColCount(); ++c)
                cells << grid->Cells(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
};

struct TGroupCase {
    const char* Name;
    QStringList Values;
    int Column;
    bool Summary;
    bool Sort;
    QStringList Expected;
};

TEST_F(Grouping, LayoutsAndTheWayBack)
{
    const QString S = GroupSentinel();
    const TGroupCase cases[] = {
        {"A A B", {"A", "A", "B"}, 2, false, true, {"H:A|", "n0|10", "n1|20", "H:B|", "n2|30"}},
        {"A A B with summaries",
         {"A", "A", "B"},
         2,
         true,
         true,
         {"H:A|", "n0|10", "n1|20", "S:|", "H:B|", "n2|30", "S:|"}},
        // Sorted first: the rows of a group come together.
        {"unsorted", {"B", "A", "B"}, 2, false, true, {"H:A|", "n1|20", "H:B|", "n0|10", "n2|30"}},
        // Grouping on column 1: the header text goes into column 2, which becomes 1.
        {"on column 1",
         {"x", "x", "y"},
         1,
         false,
         true,
         {"H:n0|", "x|10", "H:n1|", "x|20", "H:n2|", "y|30"}},
        // A leading sentinel starts no group of its own (unsorted: sorting would put
        // it last, where it is a value like any other).
        {"sentinel", {S, "A", "A"}, 2, false, false, {"n0|10", "H:A|", "n1|20", "n2|30"}},
        {"sentinel with summaries",
         {S, "A"},
         2,
         true,
         false,
         {"n0|10", "S:|", "H:A|", "n1|20", "S:|"}},
        {"sentinel sorted", {S, "A"}, 2, false, true, {"H:A|", "n1|20", "H:" + S + "|", "n0|10"}},
        {"one row", {"v"}, 2, true, true, {"H:v|", "n0|10", "S:|"}},
    };
    for (const TGroupCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // What UnGroup gives back: the rows in the order the grouping's sort left.
        Make(c.Values);
        if (c.Sort) {
            grid->SortSettings().Column = c.Column;
            grid->QSort();
        }
        const QStringList back = All();

        Make(c.Values);
        grid->Grouping().SetSummary(c.Summary);
        grid->SortSettings().AutoSortForGrouping = c.Sort;
        grid->Group(c.Column);
        EXPECT_EQ(grid->GroupColumn(), c.Column);
        EXPECT_EQ(grid->ColCount(), 3);
        EXPECT_EQ(Rows(), c.Expected);
        EXPECT_FALSE(grid->FIsGrouping);
        // Each header's node spans itself and its rows.
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->IsNode(r)) {
                int n = 1;
                while (r + n < grid->RowCount() && !grid->IsNode(r + n) &&
                       !grid->IsSummary(r + n) && !grid->Cells(1, r + n).isEmpty())
                    ++n;
                EXPECT_EQ(grid->GetNodeSpan(r), n) << r;
            }
        grid->UnGroup();
        EXPECT_EQ(grid->GroupColumn(), -1);
        EXPECT_EQ(All(), back);
        EXPECT_EQ(grid->ColWidths(2), 77);
        EXPECT_EQ(grid->NumNodes(), 0);
        for (int r = 0; r < grid->RowCount(); ++r)
            EXPECT_FALSE(grid->IsNode(r) || grid->IsSummary(r)) << r;
    }
}

// Grouping sorts on the grouped column alone: within a group the rows stay in the order
// they had, whatever the columns to the right hold.
TEST_F(Grouping, RowsKeepTheirOrderWithinAGroup)
{
    for (auto dir : {sdAscending, sdDescending}) {
        SCOPED_TRACE(int(dir));
        Make({"B", "A", "B", "A"}, {"9", "5", "1", "2"});
        grid->SortSettings().Direction = dir;
        grid->Group(2);
        const QStringList a = {"H:A|", "n1|5", "n3|2"};
        const QStringList b = {"H:B|", "n0|9", "n2|1"};
        EXPECT_EQ(Rows(), dir == sdAscending ? a + b : b + a);
        grid->UnGroup();
        EXPECT_EQ(grid->Cells(2, 1), dir == sdAscending ? u"A" : u"B");
        EXPECT_EQ(grid->Cells(1, 1), dir == sdAscending ? u"n1" : u"n0");
    }
}

TEST_F(Grouping, NothingToGroup)
{
    Make({"a", "b"});
    const QStringList before = All();
    grid->Group(0);  // a fixed column
    grid->Group(9);  // no such column
    EXPECT_EQ(grid->GroupColumn(), -1);
    grid->UnGroup();  // not grouped
    EXPECT_EQ(All(), before);
    Make({});
    grid->Group(2);
    EXPECT_EQ(grid->GroupColumn(), -1);
    EXPECT_EQ(grid->RowCount(), 1);
}

TEST_F(Grouping, GroupingAgainUngroupsFirst)
{
    Make({"a", "b", "a"});
    grid->Group(2);
    grid->SetGroupColumn(2);  // the value column now
    EXPECT_EQ(grid->GroupColumn(), 2);
    grid->SetGroupColumn(-1);
    EXPECT_EQ(grid->GroupColumn(), -1);
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->RowCount(), 4);
}

struct TCalcCase {
    const char* Name;
    bool Summary;
    void (TQelStringGrid::*Calc)(int);
    std::vector<double> Expected;  // per group: A (10, 20, 1.2.3), B (30)
};

TEST_F(Grouping, GroupCalculations)
{
    const TCalcCase cases[] = {
        {"sum into summaries", true, &TQelStringGrid::GroupSum, {30, 30}},
        {"sum into headers", false, &TQelStringGrid::GroupSum, {30, 30}},
        {"average", true, &TQelStringGrid::GroupAvg, {10, 30}},
        {"minimum", true, &TQelStringGrid::GroupMin, {10, 30}},
        {"maximum", false, &TQelStringGrid::GroupMax, {20, 30}},
        {"count", true, &TQelStringGrid::GroupCount, {3, 1}},
        {"distinct", true, &TQelStringGrid::GroupDistinct, {3, 1}},
    };
    for (const TCalcCase& c : cases) {
        SCOPED_TRACE(c.Name);
        grid = std::make_unique<TTestGrid>();
        Make({"A", "A", "B", "A"}, {"10", "20", "30", "1.2.3"});
        grid->Grouping().SetSummary(c.Summary);
        grid->Group(2);
        (grid.get()->*c.Calc)(2);
        std::vector<double> got;
        for (int r = 1; r < grid->RowCount(); ++r) {
            const bool target = c.Summary ? grid->IsSummary(r) : grid->IsNode(r);
            if (target) {
                got.push_back(grid->GetCellAsFloat(2, r));
            } else if (!grid->IsNode(r) && !grid->IsSummary(r)) {
                EXPECT_NE(grid->Cells(1, r), QString()) << r;
            }
        }
        EXPECT_EQ(got, c.Expected);
    }
}

// A sum written over the header texts (column 1 holds them and the numbers) does
// not cost the group values: UnGroup gives back the grouped column as it was.
TEST_F(Grouping, UnGroupKeepsTheValuesWhenHeadersWereWrittenOver)
{
    Make({"A", "B"}, {"1", "2"});
    grid->SetCells(1, 1, QStringLiteral("5"));
    grid->SetCells(1, 2, QStringLiteral("6"));
    const QStringList before = All();
    grid->Group(3);  // the numbers: the header texts go into column 1
    grid->GroupSum(1);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("5.00"));
    grid->UnGroup();
    EXPECT_EQ(All(), before);
}

TEST_F(Grouping, CalculationsSkipContractedGroupsAndAskTheCallback)
{
    Make({"A", "A", "B"}, {"1", "2", "4"});
    grid->Grouping().SetSummary(true);
    grid->Group(2);
    std::vector<std::pair<int, int>> asked;
    grid->OnGroupCalc = [&](TObject*, int col, int from, int to, double& res) {
        EXPECT_EQ(col, 2);
        EXPECT_EQ(res, 0);
        asked.emplace_back(from, to);
        res = to - from;
    };
    grid->ContractNode(1);  // group A: its rows and the summary row below stay
    grid->GroupCustomCalc(2);
    // Group A was skipped; group B (header at displayed row 3 now) was asked.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(4, 4));
    grid->ExpandNode(1);
    EXPECT_EQ(grid->Cells(2, 4), QString());  // A's summary untouched
}

TEST_F(Grouping, ColumnCalculations)
{
    Make({"1", "2", "1.2.3", "3.5"});
    EXPECT_DOUBLE_EQ(grid->ColumnSum(2, -1, -1), 6.5);
    EXPECT_DOUBLE_EQ(grid->ColumnAvg(2, -1, -1), 1.625);
    EXPECT_DOUBLE_EQ(grid->ColumnMin(2), 1);
    EXPECT_DOUBLE_EQ(grid->ColumnMax(2), 3.5);
    EXPECT_DOUBLE_EQ(grid->ColumnAvg(2, 3, 2), 0);
    EXPECT_THROW(grid->ColumnStdDev(2), EQelGridError);
    EXPECT_DOUBLE_EQ(grid->ColumnStdDev(2, 1, 2), 0.5);
    EXPECT_THROW(grid->ColumnMin(2, 3, 4), EQelGridError);  // starts at "1.2.3"
    grid->SetCells(1, 1, QStringLiteral("a"));
    grid->SetCells(1, 2, QStringLiteral("A"));
    grid->SetCells(1, 3, QStringLiteral("b"));
    EXPECT_EQ(grid->ColumnDistinct(1, 1, 3), 2);
    // Progress: start, each row, done.
    std::vector<int> progress;
    struct TProgressGrid : TTestGrid {
        std::vector<int>* Out = nullptr;
        void ExportNotification(TGridExportState s, int r) override
        {
            Out->push_back(s == esExportStart ? -100 - r : s == esExportDone ? -1 : r);
        }
    };
    TProgressGrid g;
    g.Out = &progress;
    g.SetColCount(2);
    g.SetRowCount(4);
    g.SetFixedRows(1);
    g.ColumnSum(1);
    EXPECT_EQ(progress, (std::vector<int>{-101, 1, 2, 3, -1}));
}

TEST_F(Grouping, ColumnCalculationsReadHiddenRowsByRealIndex)
{
    Make({"1", "2", "4", "8"});
    grid->HideRow(2);  // "2"
    // Displayed rows 1 .. 3 hold 1, 4, 8.
    EXPECT_DOUBLE_EQ(grid->ColumnSum(2, 1, 3), 13);
    // A range past the displayed rows counts real rows, the hidden one included.
    EXPECT_DOUBLE_EQ(grid->ColumnSum(2, 1, 4), 15);
}

TEST_F(Grouping, ColumnCalculationsLeaveOutHeadersAndSummaries)
{
    Make({"A", "B"}, {"1", "2"});
    grid->Grouping().SetSummary(true);
    grid->Group(2);
    grid->GroupSum(2);
    // Header and summary rows hold texts or the sums; only the data rows count.
    EXPECT_DOUBLE_EQ(grid->ColumnSum(2), 3);
    EXPECT_EQ(grid->ColumnDistinct(1), 2);
}

TEST_F(Grouping, ColoursAndMerges)
{
    Make({"A", "B"});
    grid->Grouping().SetSummary(true);
    grid->Grouping().SetHeaderColor(0x0000FF);
    grid->Grouping().SetSummaryTextColor(0x00FF00);
    grid->Group(2);
    auto props = [&](int c, int r) { return grid->FindCellProperties(c, r); };
    ASSERT_TRUE(props(1, 1) && props(2, 1));
    EXPECT_EQ(props(1, 1)->FBrushColor, TColor(0x0000FF));
    EXPECT_EQ(props(2, 1)->FBrushColor, TColor(0x0000FF));
    ASSERT_TRUE(props(2, 3));
    EXPECT_EQ(props(2, 3)->FFontColor, TColor(0x00FF00));
    EXPECT_TRUE(!props(1, 2) || props(1, 2)->FBrushColor == clNone);  // a data row
    grid->UnGroup();

    Make({"A", "B"});
    grid->Grouping().SetMergeHeader(true);
    grid->Grouping().SetMergeSummary(true);
    grid->Group(2);
    for (int r : {1, 3, 4, 6}) {
        ASSERT_TRUE(props(1, r)) << r;
        EXPECT_EQ(props(1, r)->FCellSpanX, 1) << r;  // columns 1 and 2
    }
    EXPECT_EQ(props(1, 1)->FBrushColor, TColor(0x0000FF));
    EXPECT_EQ(props(1, 3)->FFontColor, TColor(0x00FF00));
    grid->UnGroup();
    EXPECT_EQ(All().size(), 3);
}

}  // namespace
