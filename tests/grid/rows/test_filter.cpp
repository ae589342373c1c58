// Row filters on the grid: matching rows against the conditions of Filter(), the filter
// levels of hidden rows, switching the filter on and off, and narrowing while a search
// text is typed.
#include "GridTestSupport.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

// Fixture for the filter tests; rows are told apart by the tag n<index> in column 2, because
// several tests repeat texts in column 1 and then check that the exact rows come back in their
// first order.
class Filter : public GridTest {
protected:
    // One fixed row ("h") and the given texts in column 1; column 2 holds "n<index>" so
    // that each row can be told apart.
    void Make(const QStringList& texts)
    {
        grid->SetColCount(3);
        grid->SetRowCount(int(texts.size()) + 1);
        // Row 0 is the fixed row, and Shown starts at FixedRows, so the header never appears in
        // the compared strings.
        grid->SetFixedRows(1);
        grid->SetCells(1, 0, QStringLiteral("h"));
        for (int i = 0; i < texts.size(); ++i) {
            grid->SetCells(1, i + 1, texts[i]);
            // Tags are zero-based: with nothing hidden, grid row r holds n(r-1), which the level
            // test checks after all levels come off.
            grid->SetCells(2, i + 1, QStringLiteral("n%1").arg(i));
        }
    }
    // Column 1 of the displayed normal rows, joined with spaces.
    std::string Shown() const
    {
        QStringList out;
        // Rows hidden by a filter drop out of RowCount (an empty whole-row condition leaves it at
        // 1), so this walk sees only displayed rows, footer rows included.
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            out << grid->Cells(1, r);
        // No displayed row gives an empty string; an empty cell adds nothing between its spaces,
        // so rows 50, empty, 150 read as "50  150".
        return out.join(u' ').toStdString();
    }
    // Appends through Add, so the first condition gets foNONE and each later one foAND; the
    // reference lets a test set more before ApplyFilter.
    TFilterData& Cond(const QString& condition, int col = 1)
    {
        TFilterData& d = grid->Filter().Add();
        d.SetColumn(col);
        d.SetCondition(condition);
        return d;
    }
    // CheckConsistency answers an empty string when the hidden-row store is in order; any other
    // text fails the expectation and is shown.
    void ExpectSound() { EXPECT_EQ(grid->HiddenRows().CheckConsistency(), QString()); }
};

TEST_F(Filter, CollectionAddsInsertsAndFindsConditions)
{
    TFilter& f = grid->Filter();
    EXPECT_EQ(f.Owner(), grid.get());
    TFilterData& a = f.Add();
    EXPECT_EQ(a.Operation(), foNONE);
    EXPECT_EQ(f.Add().Operation(), foAND);
    // After Insert(0) the order is: the inserted condition, then the two added ones, so Items(1)
    // and Items(2) below are the added ones.
    EXPECT_EQ(f.Insert(0).Operation(), foSHORT);
    EXPECT_EQ(f.Count(), 3);
    // The defaults of a new condition.
    EXPECT_EQ(a.Column(), 0);
    EXPECT_TRUE(a.CaseSensitive());
    EXPECT_EQ(a.Data(), fcVirtual);
    EXPECT_EQ(a.Method(), fmExpression);
    EXPECT_EQ(a.FilterType(), ftStartsWith);
    EXPECT_TRUE(a.Enabled());
    EXPECT_FALSE(a.RemoveAccented());

    f.Items(1).SetColumn(2);
    f.Items(1).SetFilterType(ftEqual);
    f.Items(2).SetColumn(2);
    EXPECT_TRUE(f.HasFilter(2));
    EXPECT_FALSE(f.HasFilter(3));
    // With two conditions on column 2 the first (item 1, set to ftEqual) answers; a column without
    // any condition answers ftContains.
    EXPECT_EQ(f.HasFilterType(2), ftEqual);
    EXPECT_EQ(f.HasFilterType(3), ftContains);
    EXPECT_EQ(&f.ColumnFilter(2), &f.Items(1));
    // ColumnFilter adds a condition for a column that has none, taking the count from 3 to 4.
    TFilterData& added = f.ColumnFilter(4);
    EXPECT_EQ(added.Column(), 4);
    EXPECT_EQ(f.Count(), 4);
    // Both conditions on column 2 go, leaving the inserted one and the one on column 4.
    f.RemoveColumnFilter(2);
    EXPECT_EQ(f.Count(), 2);
    EXPECT_FALSE(f.HasFilter(2));
    f.Delete(7);  // outside: nothing
    EXPECT_EQ(f.Count(), 2);
}

TEST_F(Filter, BuildConditionMakesEachKind)
{
    const struct {
        TFilterType Type;
        const char* Text;
        const char* Condition;
    } cases[] = {
        {ftStartsWith, "ab", "ab*"},
        {ftEndsWith, "ab", "*ab"},
        {ftContains, "ab", "*ab*"},
        {ftNotContains, "ab", "!*ab*"},
        {ftEqual, "ab", "ab"},
        {ftNotEqual, "ab", "!ab"},
        {ftClear, "ab", "keep"},
        {ftNone, "ab", "keep"},
        {ftContains, "new york", "*\"new york\"*"},
    };
    for (const auto& c : cases) {
        TFilterData d;
        // A known condition set beforehand shows which filter types leave it untouched.
        d.SetCondition(QStringLiteral("keep"));
        d.SetFilterType(c.Type);
        d.BuildCondition(QString::fromUtf8(c.Text));
        EXPECT_EQ(d.Condition().toStdString(), c.Condition) << int(c.Type);
    }
}

TEST_F(Filter, ApplyHidesFailingRowsAsOneLevel)
{
    Make({"apple", "banana", "Avocado", "cherry"});
    // Case ignored, A* keeps apple and Avocado and hides banana and cherry.
    Cond(QStringLiteral("A*")).SetCaseSensitive(false);
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "apple Avocado");
    EXPECT_EQ(grid->FilterLevel(), 1);
    EXPECT_EQ(grid->Cells(1, 0), "h");  // the fixed row is never tested
    ExpectSound();
    // Removing the only level answers false because no level remains afterwards, and brings all
    // rows back.
    EXPECT_FALSE(grid->RemoveLastFilter());
    EXPECT_EQ(Shown(), "apple banana Avocado cherry");
    EXPECT_EQ(grid->Cells(2, 2), "n1");  // the exact rows in their order
    EXPECT_EQ(grid->FilterLevel(), 0);
    EXPECT_FALSE(grid->RemoveLastFilter());  // nothing left: false, nothing changes
    EXPECT_EQ(grid->FilterLevel(), 0);
}

TEST_F(Filter, AnEmptyFilterStillPushesALevel)
{
    Make({"a", "b"});
    // With no conditions every row passes, yet the level count still rises.
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "a b");
    EXPECT_EQ(grid->FilterLevel(), 1);
}

TEST_F(Filter, ConditionsJoinByTheirOperation)
{
    // Rows: 15, 3, 99, 25; condition 1 on column 1, condition 2 on column 2 (n0..n3).
    const struct {
        TFilterOperation Op2;
        const char* Cond1;
        const char* Cond2;
        bool Enabled2;
        const char* Shown;
    } cases[] = {
        {foAND, ">10", "!n2", true, "15 25"},
        {foOR, "<5", "n0", true, "15 3"},
        {foXOR, ">10", "n0|n1", true, "3 99 25"},
        {foNONE, ">10", "n1", true, "3"},         // the second alone decides
        {foSHORT, ">10", "n1", true, "3"},        // a failing short condition ends the test
        {foAND, ">10", "n1", false, "15 99 25"},  // a disabled condition takes no part
    };
    // XOR traced: 15 passes both conditions and is dropped, 3 passes only n0|n1, 99 and 25 pass
    // only >10, giving "3 99 25". With foNONE and foSHORT only tag n1 (text 3) stays, though it
    // fails >10.
    for (const auto& c : cases) {
        // RemoveAllFilters at the end of each case keeps the conditions while a level exists, so
        // they are cleared here before two new ones are added.
        grid->Filter().Clear();
        Make({"15", "3", "99", "25"});
        Cond(QString::fromUtf8(c.Cond1));
        TFilterData& d = Cond(QString::fromUtf8(c.Cond2), 2);
        d.SetOperation(c.Op2);
        d.SetEnabled(c.Enabled2);
        grid->ApplyFilter();
        EXPECT_EQ(Shown(), c.Shown) << int(c.Op2) << " " << c.Cond1 << " " << c.Cond2;
        grid->RemoveAllFilters();
        EXPECT_EQ(Shown(), "15 3 99 25");
    }
}

TEST_F(Filter, ShortConditionSkipsTheRest)
{
    Make({"a", "b"});
    // This condition comes first with foSHORT: row "b" fails it, so the later OR with * never lets
    // it through.
    TFilterData& first = grid->Filter().Insert(0);  // foSHORT
    first.SetColumn(1);
    first.SetCondition(QStringLiteral("a"));
    Cond(QStringLiteral("*")).SetOperation(foOR);  // would let every row through
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "a");
}

TEST_F(Filter, WhichTextIsTested)
{
    Make({"<b>bold</b>", "plain", "  padded  ", "kg12.5", "7 m"});
    // Only the displayed text of row 2, whose stored text is "plain", is replaced, so fcVirtual
    // and fcNormal differ in which row a condition finds.
    grid->OnGetDisplText = [](TObject*, int ACol, int ARow, QString& Value) {
        if (ACol == 1 && ARow == 2)
            Value = QStringLiteral("shown");
    };
    const struct {
        TFilterCells Data;
        TFilterMethod Method;
        const char* Condition;
        const char* Prefix;
        const char* Suffix;
        const char* Shown;
    } cases[] = {
        {fcVirtual, fmExpression, "shown", "", "", "plain"},  // row 2 reads "shown"
        {fcNormal, fmExpression, "plain", "", "", "plain"},
        {fcStripHTML, fmExpression, "bold", "", "", "<b>bold</b>"},
        {fcNormal, fmExpression, "bold", "", "", ""},
        {fcNormal, fmExpression, "padded", "", "", "  padded  "},  // trimmed
        {fcNormal, fmExpression, ">10&<20", "kg", "", "kg12.5"},
        {fcNormal, fmExpression, "<10", "", " m", "7 m"},
        {fcNormal, fmLiteral, "pla*", "", "", ""},
        {fcNormal, fmLiteral, "plain", "", "", "plain"},
    };
    // Traced: with prefix kg removed, kg12.5 compares as 12.5 and passes >10&<20; with suffix " m"
    // removed, 7 m compares as 7 and passes <10; under fmLiteral the * in pla* is no wildcard, so
    // nothing matches.
    for (const auto& c : cases) {
        grid->Filter().Clear();
        TFilterData& d = Cond(QString::fromUtf8(c.Condition));
        d.SetData(c.Data);
        d.SetMethod(c.Method);
        d.SetPrefix(QString::fromUtf8(c.Prefix));
        d.SetSuffix(QString::fromUtf8(c.Suffix));
        grid->ApplyFilter();
        EXPECT_EQ(Shown(), c.Shown) << c.Condition;
        grid->RemoveAllFilters();
    }
}

TEST_F(Filter, WholeRowSearchIgnoresCaseAndNeverMatchesEmpty)
{
    Make({"Smith", "Jones", "Brown"});
    // Column 2 of row 1 becomes Mary, so the whole-row search for mAR finds row 1 through a cell
    // outside column 1.
    grid->SetCells(2, 1, QStringLiteral("Mary"));
    TFilterData& d = Cond(QStringLiteral("mAR"));
    d.SetData(fcRow);
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "Smith");
    grid->RemoveAllFilters();
    // An empty whole-row condition hides every normal row.
    d.SetCondition(QString());
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(grid->RowCount(), 1);  // only the fixed row
    grid->RemoveAllFilters();
    // A condition holding a line break looks across the cells of the row.
    d.SetCondition(QStringLiteral("jones\r\nn1"));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "Jones");
}

TEST_F(Filter, AccentsAreFoldedOnRequest)
{
    Make({"Café", "cafe", "Ελλάδα", "Ελλαδα", "Łódź"});
    TFilterData& d = Cond(QStringLiteral("café"));
    // Case is ignored, but without folding café matches only Café, not cafe.
    d.SetCaseSensitive(false);
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "Café");
    grid->RemoveAllFilters();
    d.SetRemoveAccented(true);
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "Café cafe");
    grid->RemoveAllFilters();
    // Letters of other scripts stay: the Greek condition does not turn empty.
    d.SetCondition(QStringLiteral("ελλάδα"));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "Ελλάδα Ελλαδα");
    grid->RemoveAllFilters();
    d.SetCondition(QStringLiteral("lodz"));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "");  // Ł has no decomposition: it stays Ł
}

TEST_F(Filter, RemoveAccentsTable)
{
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {{"", ""},           {"abc", "abc"}, {"Café", "Cafe"},     {"naïve", "naive"},
                 {"ÀÉÎÕÜ", "AEIOU"}, {"ß", "ß"},     {"Ελλάδα", "Ελλαδα"}, {"e\u0301", "e"},
                 {"日本", "日本"}};
    // ß and the Japanese letters have no base-plus-mark decomposition and pass through; a separate
    // combining acute after e is dropped.
    for (const auto& c : cases)
        EXPECT_EQ(TQelStringGrid::RemoveAccents(QString::fromUtf8(c.In)).toStdString(), c.Out)
            << c.In;
    // No size limit: a long text keeps its letters.
    const QString longText = QString(2000, QChar(0xE9));
    EXPECT_EQ(TQelStringGrid::RemoveAccents(longText), QString(2000, u'e'));
}

TEST_F(Filter, LevelsStackAndComeOffOneAtATime)
{
    Make({"a1", "a2", "b1", "b2", "a3"});
    Cond(QStringLiteral("a*"));
    // Each ApplyFilter tests only the rows still shown and pushes a level: a* leaves 3 rows, *1|*3
    // leaves 2, *1 leaves 1.
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "a1 a2 a3");
    grid->Filter().Items(0).SetCondition(QStringLiteral("*1|*3"));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "a1 a3");
    grid->Filter().Items(0).SetCondition(QStringLiteral("*1"));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "a1");
    ExpectSound();
    EXPECT_EQ(grid->FilterLevel(), 3);
    // RemoveLastFilter answers true only when more than one level stays after the removal: 3 to 2
    // gives true, 2 to 1 and 1 to 0 give false.
    EXPECT_TRUE(grid->RemoveLastFilter());  // two remain
    EXPECT_EQ(Shown(), "a1 a3");
    EXPECT_FALSE(grid->RemoveLastFilter());  // one remains
    EXPECT_EQ(Shown(), "a1 a2 a3");
    EXPECT_FALSE(grid->RemoveLastFilter());  // none remains
    EXPECT_EQ(Shown(), "a1 a2 b1 b2 a3");
    for (int r = 1; r < grid->RowCount(); ++r)
        EXPECT_EQ(grid->Cells(2, r), QStringLiteral("n%1").arg(r - 1));
    ExpectSound();
}

TEST_F(Filter, RemoveAllFiltersKeepsConditionsUnlessNoneApplied)
{
    Make({"a", "b"});
    Cond(QStringLiteral("a"));
    grid->ApplyFilter();
    grid->ApplyFilter();
    // With levels present, RemoveAllFilters takes off both levels but keeps the condition; the
    // second call, with no level, clears the conditions.
    grid->RemoveAllFilters();
    EXPECT_EQ(grid->FilterLevel(), 0);
    EXPECT_EQ(grid->Filter().Count(), 1);
    EXPECT_EQ(Shown(), "a b");
    grid->RemoveAllFilters();
    EXPECT_EQ(grid->Filter().Count(), 0);
}

TEST_F(Filter, LowestLevelAlsoBringsBackRowsHiddenByHand)
{
    Make({"a", "b", "c", "d"});
    // Hidden by hand before any filter; taking off the lowest level shows it again together with
    // the filtered b.
    grid->HideRow(4);  // "d"
    Cond(QStringLiteral("!b"));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "a c");
    grid->RemoveLastFilter();
    EXPECT_EQ(Shown(), "a b c d");
}

TEST_F(Filter, UnreadableConditionFiltersNothingAndSaysWhy)
{
    const char* bad[] = {"(a*", "a*)", "&", "a*|", "(a*)b", ">=", "=", "<>", "!>"};
    for (const char* b : bad) {
        Make({"a", "b"});
        // Make rebuilds the rows and Clear drops the previous case's conditions, so index 1 is
        // always the unreadable condition.
        grid->Filter().Clear();
        Cond(QStringLiteral("a")).SetEnabled(true);
        Cond(QString::fromUtf8(b));
        int reports = 0;
        int index = -1;
        QString condition;
        // Assigned anew in each case, capturing that case's counters by reference.
        grid->OnFilterError = [&](TObject*, int Index, const QString& Condition, const QString&) {
            ++reports;
            index = Index;
            condition = Condition;
        };
        // The unreadable second condition makes the filter hide nothing, reported once with its
        // index and text, while a level is still pushed.
        grid->ApplyFilter();
        EXPECT_EQ(Shown(), "a b") << b;
        EXPECT_EQ(reports, 1) << b;
        EXPECT_EQ(index, 1) << b;
        EXPECT_EQ(condition.toStdString(), b);
        EXPECT_TRUE(grid->FilterError().contains(QString::fromUtf8(b))) << b;
        QString message;
        EXPECT_FALSE(grid->CheckFilter(message));
        EXPECT_EQ(message, grid->FilterError());
        // The empty level comes off as any other.
        EXPECT_EQ(grid->FilterLevel(), 1);
        grid->RemoveLastFilter();
        EXPECT_EQ(grid->FilterLevel(), 0);
        // A readable filter clears the report.
        grid->Filter().Delete(1);
        grid->ApplyFilter();
        EXPECT_EQ(Shown(), "a");
        EXPECT_TRUE(grid->FilterError().isEmpty());
        grid->RemoveAllFilters();
    }
}

// An empty cell is no number: it passes no comparison, only a negated one or "not equal".
TEST_F(Filter, EmptyCellsPassNoComparison)
{
    const struct {
        const char* Condition;
        const char* Shown;
    } cases[] = {
        {"<100", "50 30"},   {">=0", "50 150 30"}, {"<5|>100", "150"},  {"!>40", " 30"},
        {"<>30", "50  150"}, {"!=50", " 150 30"},  {">20&!>=50", "30"},
    };
    // Rows are 50, empty, 150, 30. Traced: !>40 keeps the empty cell and 30; <>30 keeps 50, the
    // empty cell and 150; >20&!>=50 keeps only 30, as the empty cell fails >20.
    for (const auto& c : cases) {
        Make({"50", "", "150", "30"});
        grid->Filter().Clear();
        Cond(QString::fromUtf8(c.Condition));
        grid->ApplyFilter();
        EXPECT_EQ(Shown(), c.Shown) << c.Condition;
        EXPECT_TRUE(grid->FilterError().isEmpty()) << c.Condition;
        grid->RemoveAllFilters();
    }
}

TEST_F(Filter, CustomFilterHasTheLastWordAndProgressIsReported)
{
    Make({"a", "b", "c"});
    Cond(QStringLiteral("a"));
    // Row 3 ("c") fails the condition a, yet the callback accepts it, so the callback decides over
    // the condition.
    grid->OnCustomFilter = [](TObject*, int ARow, bool& Accept) {
        if (ARow == 3)
            Accept = true;
    };
    std::vector<int> progress;
    grid->OnFilterProgress = [&](TObject*, int16_t p) { progress.push_back(p); };
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "a c");
    // One report per tested row, rounded from row*100/3 (33.3, 66.7, 100), then a final 100.
    EXPECT_EQ(progress, (std::vector<int>{33, 67, 100, 100}));
    // Halves round to the even neighbour: 12.5 -> 12, 37.5 -> 38, 62.5 -> 62, 87.5 -> 88.
    grid->RemoveAllFilters();
    // One level was present, so condition a and the callback remain for the eight-row run.
    Make({"a", "b", "c", "d", "e", "f", "g", "h"});
    progress.clear();
    grid->ApplyFilter();
    EXPECT_EQ(progress, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100, 100}));
}

TEST_F(Filter, DropDownLookAndEditRowSettings)
{
    TFilterDropDown& look = grid->FilterDropDown();
    EXPECT_EQ(look.Width(), 150);
    EXPECT_EQ(look.Height(), 150);
    EXPECT_FALSE(look.AutoSize());
    EXPECT_FALSE(look.ColumnWidth());
    int changes = 0;
    // Each of the two setters below fires OnChange once.
    look.OnChange = [&](TObject*) { ++changes; };
    look.SetWidth(200);
    look.SetTextChecked(QStringLiteral("Yes"));
    EXPECT_EQ(changes, 2);
    const TFilterEdit& edit = grid->FilterEdit();
    EXPECT_FALSE(edit.Enabled());
    EXPECT_EQ(edit.Columns(), fdNormal);
    EXPECT_EQ(edit.TypeNames().join(u'|').toStdString(),
              "Starts with|Ends with|Contains|Not contains|Equal|Not equal|Clear");
    EXPECT_EQ(grid->FilterDropDownClear(), "(All)");
    EXPECT_TRUE(grid->FilterDropDownMultiCol());
    EXPECT_TRUE(grid->AutoFilterUpdate());
    EXPECT_EQ(grid->FilterCol(), -1);
}

TEST_F(Filter, FilterRowHidesOneFailingRow)
{
    Make({"a", "b", "c"});
    Cond(QStringLiteral("!b"));
    // FilterRow tests one row: row 1 ("a") passes !b and stays, row 2 ("b") fails and is hidden.
    grid->FilterRow(1);
    EXPECT_EQ(Shown(), "a b c");
    grid->FilterRow(2);
    EXPECT_EQ(Shown(), "a c");
}

TEST_F(Filter, SwitchingOnAndOffRestoresRowsAndLevel)
{
    Make({"a", "b", "c", "a"});
    Cond(QStringLiteral("a"));
    int footers = 0;
    (void)footers;
    // Switching on applies the conditions as one level and scrolls to the first normal row.
    grid->SetFilterActive(true);
    EXPECT_TRUE(grid->FilterActive());
    EXPECT_EQ(Shown(), "a a");
    EXPECT_EQ(grid->FilterLevel(), 1);
    EXPECT_EQ(grid->TopRow(), grid->FixedRows());
    grid->SetFilterActive(false);
    EXPECT_EQ(Shown(), "a b c a");
    EXPECT_EQ(grid->FilterLevel(), 0);  // each on/off cycle leaves the count as it was
    for (int i = 0; i < 3; ++i) {
        grid->SetFilterActive(true);
        grid->SetFilterActive(false);
    }
    EXPECT_EQ(grid->FilterLevel(), 0);
    // Over a level applied by hand, switching off takes only its own level.
    grid->Filter().Items(0).SetCondition(QStringLiteral("!c"));
    // Applied by hand (hiding c); switching on then pushes a second level, condition b, over the
    // rows a, b, a.
    grid->ApplyFilter();
    grid->Filter().Items(0).SetCondition(QStringLiteral("b"));
    grid->SetFilterActive(true);
    EXPECT_EQ(Shown(), "b");
    // Switching off removes only the level it pushed, leaving the hand-applied level and its rows.
    grid->SetFilterActive(false);
    EXPECT_EQ(Shown(), "a b a");
    EXPECT_EQ(grid->FilterLevel(), 1);
}

TEST_F(Filter, NarrowDownFollowsTheSearchText)
{
    Make({"apple", "about", "banana", "Abba", "cab"});
    // Every text holds an a, case ignored, so the first level hides nothing.
    grid->NarrowDown(QStringLiteral("a"), -1);
    EXPECT_EQ(grid->FilterLevel(), 1);
    EXPECT_EQ(Shown(), "apple about banana Abba cab");
    // One character added to the previous search pushes a level over the rows still shown; apple
    // and banana hold no ab.
    grid->NarrowDown(QStringLiteral("ab"), -1);
    EXPECT_EQ(grid->FilterLevel(), 2);
    EXPECT_EQ(Shown(), "about Abba cab");
    grid->NarrowDown(QStringLiteral("abb"), -1);
    EXPECT_EQ(Shown(), "Abba");
    grid->NarrowDown(QStringLiteral("ab"), -1);  // one character removed: back one level
    EXPECT_EQ(grid->FilterLevel(), 2);
    EXPECT_EQ(Shown(), "about Abba cab");
    grid->NarrowDown(QStringLiteral("a"), -1);
    EXPECT_EQ(grid->FilterLevel(), 1);
    // ca does not extend a, so the levels come off and the search starts over at level 1.
    grid->NarrowDown(QStringLiteral("ca"), -1);  // a new search
    EXPECT_EQ(grid->FilterLevel(), 1);
    EXPECT_EQ(Shown(), "cab");
    grid->NarrowDown(QString(), -1);
    EXPECT_EQ(grid->FilterLevel(), 0);
    EXPECT_EQ(Shown(), "apple about banana Abba cab");
    EXPECT_TRUE(grid->FixedRowAlways());
    EXPECT_TRUE(grid->LastFilter().isEmpty());
    ExpectSound();
}

TEST_F(Filter, NarrowDownInAColumnTakesTheTextAsItIs)
{
    Make({"a b", "ab", "x&y", "(x)", "Café"});
    const struct {
        const char* Search;
        bool Accents;
        const char* Shown;
    } cases[] = {
        {"a b", false, "a b"},  // typed at once or pasted: the space counts
        {"&", false, "x&y"},    {"(x", false, "(x)"}, {"CAF", false, "Café"},
        {"cafe", true, "Café"}, {"cafe", false, ""},
    };
    for (const auto& c : cases) {
        // This form searches column 1 with the accent flag; the text is literal, so & and ( raise
        // no filter error.
        grid->NarrowDown(QString::fromUtf8(c.Search), c.Accents, 1);
        EXPECT_EQ(Shown(), c.Shown) << c.Search;
        EXPECT_TRUE(grid->FilterError().isEmpty()) << c.Search;
        grid->NarrowDown(QString(), 1);
        EXPECT_EQ(grid->RowCount(), 6);
    }
    // Typed one character at a time, the space counts too.
    grid->NarrowDown(QStringLiteral("a"), 1);
    // Typed after a, the trailing space extends the search and narrows to a b.
    grid->NarrowDown(QStringLiteral("a "), 1);
    EXPECT_EQ(Shown(), "a b");
}

TEST_F(Filter, EmptySearchKeepsRowsHiddenByHandWithTheirTexts)
{
    Make({"a", "b", "c"});
    grid->HideRow(2);
    // With no level applied, an empty search leaves the hand-hidden row as it is.
    grid->NarrowDown(QString(), -1);
    EXPECT_EQ(Shown(), "a c");
    EXPECT_EQ(grid->NumHiddenRows(), 1);
    grid->UnHideRowsAll();
    EXPECT_EQ(Shown(), "a b c");
}

TEST_F(Filter, NodeAndSummaryRowsStayWithNormalCellsOnly)
{
    Make({"head", "x1", "y1", "head2", "x2"});
    // Rows 1 and 4 become node rows; while only normal cells are filtered they stay shown, and
    // only y1 fails x*.
    grid->AddNode(1, 3);
    grid->AddNode(4, 2);
    Cond(QStringLiteral("x*"));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "head x1 head2 x2");
    grid->RemoveAllFilters();
    // Now node rows are tested too and, failing x*, are hidden.
    grid->SetFilterNormalCellsOnly(false);
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "x1 x2");
    grid->RemoveAllFilters();
    EXPECT_EQ(Shown(), "head x1 y1 head2 x2");
}

TEST_F(Filter, FootersAreNotTested)
{
    Make({"a", "b", "total"});
    // The last row becomes a footer; it is not tested, so total stays shown.
    grid->SetFixedFooters(1);
    Cond(QStringLiteral("a"));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "a total");
}

}  // namespace

namespace {

TEST_F(Filter, ValueListOrdersNumbersThenTextsWithoutDuplicates)
{
    // Traced: " 9 " is listed trimmed, the repeated 10 once, the empty cell not at all, b and B as
    // one entry; numbers sort by value, so 2.5, 9, 10.
    Make({"b", "10", "a", "B", " 9 ", "a b", "", "2.5", "Zoo", "zed", "apple", "10"});
    // Texts in collation order, case ignored (Zoo after zed and apple).
    EXPECT_EQ(grid->FilterValueList(1).join(u'|').toStdString(), "2.5|9|10|a|a b|apple|b|zed|Zoo");
    EXPECT_TRUE(grid->FilterValueList(9).isEmpty());
    EXPECT_TRUE(grid->FilterValueList(-1).isEmpty());
    // Hidden rows take part on request.
    grid->HideRow(1);  // "b"
    grid->HideRow(4);  // "B"
    // With both b and B hidden the entry disappears; passing true lists hidden rows again.
    EXPECT_EQ(grid->FilterValueList(1).join(u'|').toStdString(), "2.5|9|10|a|a b|apple|zed|Zoo");
    EXPECT_EQ(grid->FilterValueList(1, true).join(u'|').toStdString(),
              "2.5|9|10|a|a b|apple|b|zed|Zoo");
}

TEST_F(Filter, DropDownListOffersTheClearEntryAndQuotedSpaces)
{
    Make({"b", "a", "B", "a b", "say \"hi\" now"});
    // Without automatic drop-downs no list is built.
    EXPECT_FALSE(grid->BuildFilterList(1));  // drop-downs off
    grid->SetFilterDropDownAuto(true);
    EXPECT_TRUE(grid->FixedRowAlways());
    EXPECT_TRUE(grid->BuildFilterList(1));
    EXPECT_EQ(grid->FilterList().join(u'|').toStdString(),
              "(All)|a|a b=\"a b\"|b|say \"hi\" now=\"say \"\"hi\"\" now\"");
    // Each entry's condition finds its rows.
    const QString entry = grid->FilterList()[4];
    Cond(entry.mid(entry.indexOf(u'=') + 1));
    grid->ApplyFilter();
    EXPECT_EQ(Shown(), "say \"hi\" now");
    grid->RemoveAllFilters();
    // Check-list mode puts the check-all entry first; fixed columns only with fdAll.
    grid->SetFilterDropDownCheck(true);
    grid->SetFilterDropDownCheckUnCheckAll(QStringLiteral("(Check all)"));
    grid->BuildFilterList(1);
    EXPECT_EQ(grid->FilterList().front(), "(Check all)");
    EXPECT_FALSE(grid->BuildFilterList(0));
    grid->SetFilterDropDownColumns(fdAll);
    EXPECT_TRUE(grid->BuildFilterList(0));
    // The callback may change the list.
    grid->OnGetColumnFilter = [](TObject*, int, QStringList& list) { list = {"only"}; };
    grid->BuildFilterList(1);
    EXPECT_EQ(grid->FilterList(), QStringList{"only"});
}

TEST_F(Filter, DropDownListOfADataCheckBoxColumn)
{
    Make({"x", "y", "z"});
    // Column 2 becomes a check box column; its list offers the clear entry, then the checked and
    // unchecked texts.
    grid->AddCheckBoxColumn(2, false, true);
    grid->SetFilterDropDownAuto(true);
    grid->FilterDropDown().SetTextChecked(QStringLiteral("Yes"));
    grid->FilterDropDown().SetTextUnChecked(QStringLiteral("No"));
    grid->BuildFilterList(2);
    EXPECT_EQ(grid->FilterList().join(u'|').toStdString(), "(All)|Yes|No");
}

}  // namespace

namespace {

// Random sequences of applied and removed levels against a model: the stack of the
// shown rows' identities.
TEST_F(Filter, RandomLevelsAgainstAModel)
{
    // A fixed seed makes every run repeat the same rounds.
    QRandomGenerator rng(37);
    for (int round = 0; round < 20; ++round) {
        const int n = 1 + int(rng.bounded(40));
        QStringList texts;
        for (int i = 0; i < n; ++i)
            texts << QString::number(rng.bounded(100));
        // Each round starts with no conditions, the filter off, no levels and FixedRowAlways off,
        // before new rows are made.
        grid->Filter().Clear();
        grid->SetFilterActive(false);
        grid->RemoveAllFilters();
        grid->SetFixedRowAlways(false);
        Make(texts);
        // A stack of shown-row tag lists: the base lists all rows, and the size is always the
        // level count plus one.
        std::vector<std::vector<int>> model = {{}};
        for (int i = 0; i < n; ++i)
            model[0].push_back(i);
        // Reads the number after the n of each displayed row's tag, in display order.
        const auto shownIds = [&] {
            std::vector<int> ids;
            for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
                ids.push_back(grid->Cells(2, r).mid(1).toInt());
            return ids;
        };
        for (int step = 0; step < 30; ++step) {
            const int op = int(rng.bounded(3));
            if (op < 2) {
                const int limit = int(rng.bounded(100));
                grid->Filter().Clear();
                // Only one condition exists at a time; since levels stack, each apply narrows what
                // the previous level left, as the model does.
                Cond(QStringLiteral(">=%1").arg(limit));
                grid->ApplyFilter();
                std::vector<int> next;
                for (int id : model.back())
                    if (texts[id].toInt() >= limit)
                        next.push_back(id);
                model.push_back(next);
            } else {
                const bool more = grid->RemoveLastFilter();
                // Removing with no level changes nothing in the grid, so the model keeps its base.
                if (model.size() > 1)
                    model.pop_back();
                EXPECT_EQ(more, model.size() > 2);
            }
            ASSERT_EQ(shownIds(), model.back()) << "round " << round << " step " << step;
            ASSERT_EQ(grid->FilterLevel(), int(model.size()) - 1);
            ExpectSound();
        }
        grid->RemoveAllFilters();
        EXPECT_EQ(shownIds(), model.front());
        EXPECT_EQ(Shown(), texts.join(u' ').toStdString());
    }
}

}  // namespace

namespace {

// The Insert key while a filter is on: the new empty row is not filtered away, and the
// filter is on again with its level count as before.
TEST_F(Filter, InsertKeyKeepsTheNewRowShown)
{
    Make({"a", "b", "a", "c"});
    Cond(QStringLiteral("a"));
    grid->SetFilterActive(true);
    EXPECT_EQ(Shown(), "a a");
    grid->Navigation().SetAllowInsertRow(true);
    grid->FocusCell(1, 1, true);
    // Insert adds an empty row beside the focused row while the filter is on.
    Key(VK_INSERT);
    EXPECT_TRUE(grid->FilterActive());
    EXPECT_EQ(grid->FilterLevel(), 1);
    EXPECT_EQ(grid->RowCount(), 4);  // the fixed row, a, the new row, a
    EXPECT_TRUE(grid->Cells(1, grid->Row()).isEmpty());
    grid->SetFilterActive(false);
    // Switched off: the fixed row, the four first rows and the new row make 6.
    EXPECT_EQ(grid->TotalRowCount(), 6);
    EXPECT_EQ(grid->FilterLevel(), 0);
}

}  // namespace
