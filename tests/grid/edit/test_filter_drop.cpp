// Column filter drop-downs and the filter edit row without a window: a click on a header
// glyph opens the column's list (its entries, its place), a choice or checked entries
// become the column's condition, a click on the open column's glyph closes it, and the
// filter edit row turns a typed text and a kind into a condition. A recording window side
// stands in for the popup, the menu and the editor.
#include "GridTestSupport.h"

#include "edit/FilterDropDown.h"

#include <string>
#include <vector>

namespace {

// Records what the grid asks of its window.
struct TRecordingFilterHost : IQelFilterHost {
    // This points at the fixture's own log. Host calls ("show", "hide") and grid events ("close",
    // "done") therefore land in one sequence, and tests compare that sequence whole.
    std::vector<std::string>* Log;
    // Holds the last list handed over. UpdateFilterChecks replaces only its Checked flags, so
    // tests read the check state here after a check or a reopen.
    TFilterDropList Shown;
    QStringList MenuNames;
    // Stays -1 until a kind menu has been shown.
    int MenuCurrent = -1;
    explicit TRecordingFilterHost(std::vector<std::string>* log) : Log(log) {}
    void ShowFilterList(const TFilterDropList& list) override
    {
        Shown = list;
        Log->push_back("show " + std::to_string(list.Column));
    }
    void UpdateFilterChecks(const std::vector<bool>& checked) override
    {
        Shown.Checked = checked;
        Log->push_back("checks");
    }
    void HideFilterList() override { Log->push_back("hide"); }
    void ShowFilterKindMenu(int realCol, const TRect&, const QStringList& names,
                            int current) override
    {
        MenuNames = names;
        MenuCurrent = current;
        Log->push_back("menu " + std::to_string(realCol));
    }
    void ShowFilterEditor(const TRect& bounds, TColor, const QString& text) override
    {
        // bounds.Left is logged so a test can check the editor's inset from the cell's left edge.
        Log->push_back("editor " + std::to_string(bounds.Left) + " " + text.toStdString());
    }
    void HideFilterEditor() override { Log->push_back("hide editor"); }
};

// Three columns (0 fixed) of 80 pixels, rows of 20; row 0 is the header.
class FilterDropTest : public GridTest {
protected:
    // Data rows do not exist yet: only the header row 0 is there until Rows adds them below it.
    // Column 0 is fixed, so the drop-down columns are 1 and 2.
    void SetUp() override
    {
        GridTest::SetUp();
        grid->SetColCount(3);
        grid->SetRowCount(1);
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        grid->SetDefaultRowHeight(20);
        for (int c = 0; c < 3; ++c)
            grid->SetColWidths(c, 80);
        grid->SetClientSize(400, 300);
        // The raw pointer is taken before the move. After std::move the unique_ptr is empty, and
        // the grid owns the host from then on.
        auto host = std::make_unique<TRecordingFilterHost>(&log);
        rec = host.get();
        grid->SetFilterHost(std::move(host));
        // Turns on the header glyphs that open the lists. FilterEditTest turns this off again so
        // that row 0 acts as the filter edit row.
        grid->SetFilterDropDownAuto(true);
        // These events write into the same log as the host. That lets a test expect an exact order
        // such as {"hide", "close 1"}.
        grid->OnFilterClose = [this](TObject*, int col) {
            log.push_back("close " + std::to_string(col));
        };
        grid->OnFilterDone = [this](TObject*) { log.push_back("done"); };
    }
    void Rows(const std::vector<std::pair<QString, QString>>& rows)
    {
        // The count is one more than the data, leaving room for header row 0. Column 1 gets
        // `first` and column 2 gets `second`, and column 0 stays empty.
        grid->SetRowCount(int(rows.size()) + 1);
        for (int r = 0; r < int(rows.size()); ++r) {
            grid->SetCells(1, r + 1, rows[size_t(r)].first);
            grid->SetCells(2, r + 1, rows[size_t(r)].second);
        }
    }
    // A click (press and release) at a point of the client area.
    void Click(int x, int y)
    {
        grid->MouseDown(mbLeft, {}, x, y);
        grid->MouseUp(mbLeft, {}, x, y);
    }
    // A click on the drop-down glyph of a displayed column in row 0.
    void ClickGlyph(int col)
    {
        const TRect r = grid->CellRect(col, 0);
        // Clicks 8 pixels in from the cell's right edge and 8 down from its top, a spot inside the
        // cell near its top-right corner, where the glyph is hit.
        Click(r.Right - 8, r.Top + 8);
    }
    QStringList Column(int col)
    {
        QStringList out;
        // Starts below the fixed rows and reads up to RowCount. Since filtering changes RowCount,
        // the result holds only the rows that pass the filter, in their current order.
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            out << grid->Cells(col, r);
        return out;
    }
    std::vector<std::string> log;
    TRecordingFilterHost* rec = nullptr;
};

TEST_F(FilterDropTest, GlyphClickOpensTheColumnsDistinctValuesAndAChoiceFilters)
{
    // Column 1 holds b, a, B, "a b", a. The list holds "(All)" and then the distinct values
    // sorted: a, "a b", b. "B" is left out as a duplicate of "b", and the second "a" as a
    // duplicate.
    Rows({{"b", "x"}, {"a", "y"}, {"B", "z"}, {"a b", "w"}, {"a", "v"}});
    ClickGlyph(1);
    ASSERT_TRUE(grid->FilterListOpen());
    EXPECT_EQ(grid->FilterCol(), 1);
    EXPECT_EQ(grid->DropList().Items(), (QStringList{"(All)", "a", "a b", "b"}))
        << "sorted, without the duplicate B";
    // Entries are stored as name=condition. A value with a space gets a quoted condition, which is
    // what the choice of "a b" applies further down.
    EXPECT_EQ(grid->FilterList()[2], QStringLiteral("a b=\"a b\""));
    EXPECT_EQ(grid->DropList().ItemIndex(), 0);
    EXPECT_EQ(rec->Shown.Items, grid->DropList().Items());
    // Under the glyph: the cell's right edge − 16, its top + 16; 150 × 150 by default.
    const TRect cell = grid->CellRect(1, 0);
    EXPECT_EQ(grid->FilterListBounds().Left, cell.Right - 16);
    EXPECT_EQ(grid->FilterListBounds().Top, cell.Top + 16);
    EXPECT_EQ(grid->FilterListBounds().Width(), 150);

    // Index 0 is "(All)", so index 1 is the first value. Choosing it closes the list, sets
    // FilterCol back to -1 and fires OnFilterDone last.
    grid->FilterListChoose(1);  // "a"
    EXPECT_FALSE(grid->FilterListOpen());
    EXPECT_EQ(grid->FilterCol(), -1);
    ASSERT_EQ(grid->Filter().Count(), 1);
    EXPECT_EQ(grid->Filter()[0].Column(), 1);
    EXPECT_EQ(grid->Filter()[0].Condition(), QStringLiteral("a"));
    EXPECT_EQ(grid->Filter()[0].FriendlyName(), QStringLiteral("a"));
    EXPECT_TRUE(grid->FilterActive());
    // Only the two exact "a" rows remain. "a b" fails, because the condition is the bare value
    // "a".
    EXPECT_EQ(Column(1), (QStringList{"a", "a"}));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(log.back(), "done");

    // The entry with a space filters on its quoted condition.
    ClickGlyph(1);
    // The index is looked up by text rather than written as a number, so the test does not depend
    // on where the entry sorts.
    grid->FilterListChoose(grid->DropList().Items().indexOf(QStringLiteral("a b")));
    EXPECT_EQ(grid->Filter()[0].Condition(), QStringLiteral("\"a b\""));
    EXPECT_EQ(grid->Filter()[0].FriendlyName(), QStringLiteral("a b"));
    EXPECT_EQ(Column(1), (QStringList{"a b"}));

    // "(All)" removes the column's condition and shows every row again.
    ClickGlyph(1);
    grid->FilterListChoose(0);
    EXPECT_EQ(grid->Filter().Count(), 0);
    // All five data rows come back once the column has no condition.
    EXPECT_EQ(Column(1).size(), 5);
}

// A choice in the drop-down shows in the column's filter edit cell (row 1 here) as the exact
// match it applies, also over a condition an emptied filter edit cell left disabled; typing
// Enter in that cell keeps the same rows, and "(All)" empties it.
TEST_F(FilterDropTest, ChoiceShowsInTheFilterEditRow)
{
    // After SetFixedRows(2), the "typed" row becomes fixed row 1 and serves as the filter edit
    // row. The data rows b, a and "a b" are left, which is why "(All)" gives 3 rows below.
    Rows({{"typed", ""}, {"b", "x"}, {"a", "y"}, {"a b", "z"}});
    grid->SetFixedRows(2);
    grid->FilterEdit().SetEnabled(true);
    grid->FilterEdit().SetRow(1);
    // Choosing Clear on the empty cell leaves a disabled "contains" condition on column 1. The
    // drop-down choices in the loop must replace it with an exact match.
    grid->FilterEditKindChosen(1, int(ftClear));  // a disabled "contains" condition
    ASSERT_EQ(grid->Cells(1, 1), QString());

    for (const char* value : {"a", "a b"}) {
        SCOPED_TRACE(value);
        ClickGlyph(1);
        grid->FilterListChoose(grid->DropList().Items().indexOf(QString::fromUtf8(value)));
        EXPECT_EQ(Column(1), (QStringList{QString::fromUtf8(value)}));
        EXPECT_EQ(grid->Cells(1, 1), QString::fromUtf8(value));
        EXPECT_EQ(grid->Filter().HasFilterType(1), ftEqual);
        grid->OpenFilterEditor(1);
        // Reopening the editor and submitting the cell's own text must give the same exact-match
        // condition. Otherwise the rows shown would change.
        ASSERT_TRUE(grid->FilterEditFinished(grid->Cells(1, 1)));
        EXPECT_EQ(Column(1), (QStringList{QString::fromUtf8(value)})) << "Enter changes nothing";
    }
    ClickGlyph(1);
    grid->FilterListChoose(0);  // "(All)"
    EXPECT_EQ(grid->Cells(1, 1), QString());
    EXPECT_EQ(Column(1).size(), 3);

    // Checked values show joined with "|", an exact match of either.
    grid->SetFilterDropDownCheck(true);
    ClickGlyph(1);
    // In check mode each check applies the filter at once. After the second check the cell already
    // shows "a|b".
    grid->FilterListCheck(grid->DropCheckList().Items().indexOf(QStringLiteral("a")), true);
    grid->FilterListCheck(grid->DropCheckList().Items().indexOf(QStringLiteral("b")), true);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("a|b"));
    EXPECT_EQ(grid->Filter().HasFilterType(1), ftEqual);
    grid->FilterListClosed();
    grid->OpenFilterEditor(1);
    ASSERT_TRUE(grid->FilterEditFinished(grid->Cells(1, 1)));
    // The rows keep their data order: b comes before a.
    EXPECT_EQ(Column(1), (QStringList{"b", "a"}));
}

// Values holding "=" or double quotes show as they are and filter on exactly themselves.
TEST_F(FilterDropTest, ValuesWithEqualsSignsAndQuotesRoundTrip)
{
    // The values include texts holding "=" and quotes, next to their plain counterparts ("x=1"
    // beside "x", "=5" beside "5"). A split at the wrong "=" would show the wrong rows.
    const QStringList values = {"x=1", "x", "a = b", "=5", "5", "\"q\"", "q", "k=\"v\""};
    std::vector<std::pair<QString, QString>> rows;
    for (const QString& v : values)
        rows.emplace_back(v, QString());
    Rows(rows);
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        ClickGlyph(1);
        // The message prints the whole list joined with "|", so a value that went missing can be
        // seen in the failure.
        const int index = grid->DropList().Items().indexOf(v);
        ASSERT_GE(index, 0) << grid->DropList().Items().join(u'|').toStdString();
        grid->FilterListChoose(index);
        EXPECT_EQ(Column(1), QStringList{v});
    }
}

// Alt+Down opens the current column's list; other keys and a grid without drop-downs
// leave it closed.
TEST_F(FilterDropTest, AltDownOpensTheCurrentColumnsList)
{
    Rows({{"a", "x"}, {"b", "y"}});
    grid->FocusCell(2, 1, true);
    // The key goes to KeyDown and is read back afterwards. The assertions below treat a zero as
    // the key being consumed by opening the list.
    const auto press = [&](TKey key, TShiftState shift) {
        grid->KeyDown(key, shift);
        return key;
    };
    EXPECT_NE(press(VK_DOWN, {}), 0);
    EXPECT_FALSE(grid->FilterListOpen());
    // Alt together with Ctrl is not the shortcut. The key passes through, and no list opens.
    EXPECT_NE(press(VK_DOWN, TShiftState{ssAlt, ssCtrl}), 0);
    EXPECT_FALSE(grid->FilterListOpen());
    EXPECT_EQ(press(VK_DOWN, TShiftState{ssAlt}), 0);
    ASSERT_TRUE(grid->FilterListOpen());
    EXPECT_EQ(grid->FilterCol(), 2);
    EXPECT_EQ(rec->Shown.Items, (QStringList{"(All)", "x", "y"}));
    grid->CloseFilterList();
    // With the drop-downs off, Alt+Down passes through again.
    grid->SetFilterDropDownAuto(false);
    EXPECT_NE(press(VK_DOWN, TShiftState{ssAlt}), 0);
    EXPECT_FALSE(grid->FilterListOpen());
}

TEST_F(FilterDropTest, ConditionsOfSeveralColumnsStandSideBySideUnlessMultiColIsOff)
{
    Rows({{"a", "x"}, {"a", "y"}, {"b", "x"}, {"b", "y"}});
    for (const bool multi : {true, false}) {
        SCOPED_TRACE(multi);
        // Each pass starts from all four rows, with no condition left over from the previous pass.
        grid->Filter().Clear();
        grid->SetFilterActive(false);
        grid->SetFilterDropDownMultiCol(multi);
        ClickGlyph(1);
        grid->FilterListChoose(grid->DropList().Items().indexOf(QStringLiteral("a")));
        ClickGlyph(2);
        grid->FilterListChoose(grid->DropList().Items().indexOf(QStringLiteral("x")));
        if (multi) {
            ASSERT_EQ(grid->Filter().Count(), 2);
            EXPECT_EQ(Column(1), (QStringList{"a"}));
            EXPECT_EQ(Column(2), (QStringList{"x"}));
        } else {
            // With MultiCol off, the choice in column 2 replaces column 1's condition. The rows
            // whose column 2 is x are "a x" and "b x", so both remain.
            ASSERT_EQ(grid->Filter().Count(), 1);
            EXPECT_EQ(grid->Filter()[0].Column(), 2);
            EXPECT_EQ(Column(2), (QStringList{"x", "x"}));
        }
    }
}

TEST_F(FilterDropTest, CheckListJoinsTheCheckedValuesAndAllCheckedMeansNoCondition)
{
    // Column 1 holds a, b, c, a. The check list shows a, b and c, with no "(All)" entry.
    Rows({{"a", ""}, {"b", ""}, {"c", ""}, {"a", ""}});
    grid->SetFilterDropDownCheck(true);
    ClickGlyph(1);
    ASSERT_TRUE(grid->FilterListOpen());
    EXPECT_EQ(grid->DropCheckList().Items(), (QStringList{"a", "b", "c"}))
        << "no clear entry in check-list mode";
    EXPECT_TRUE(rec->Shown.CheckList);
    // Checking "a" (index 0) and "c" (index 2) gives the condition "a|c". Rows 1, 3 and 4 pass,
    // and they appear in their data order.
    grid->FilterListCheck(0, true);
    grid->FilterListCheck(2, true);
    EXPECT_TRUE(grid->FilterListOpen()) << "a check list stays open while checking";
    ASSERT_EQ(grid->Filter().Count(), 1);
    EXPECT_EQ(grid->Filter()[0].Condition(), QStringLiteral("a|c"));
    EXPECT_EQ(grid->Filter()[0].FriendlyName(), QStringLiteral("a|c"));
    EXPECT_EQ(Column(1), (QStringList{"a", "c", "a"}));
    // Reopened, the list shows the checked entries again.
    grid->CloseFilterList();
    ClickGlyph(1);
    EXPECT_EQ(rec->Shown.Checked, (std::vector<bool>{true, false, true}));
    // Checking "b" as well leaves every entry checked. The column's condition is then removed, not
    // written as "a|b|c".
    grid->FilterListCheck(1, true);
    EXPECT_EQ(grid->Filter().Count(), 0) << "all checked: no condition";
    EXPECT_EQ(Column(1).size(), 4);
}

TEST_F(FilterDropTest, CheckedValueWithASpaceComesBackChecked)
{
    Rows({{"new york", ""}, {"oslo", ""}, {"rome", ""}});
    grid->SetFilterDropDownCheck(true);
    ClickGlyph(1);
    grid->FilterListCheck(0, true);  // new york
    ASSERT_EQ(grid->Filter().Count(), 1);
    // A value with a space is stored quoted, as in list mode. The reopen check below shows that
    // the quoted condition still matches its plain list entry.
    EXPECT_EQ(grid->Filter()[0].Condition(), QStringLiteral("\"new york\""));
    EXPECT_EQ(Column(1), (QStringList{"new york"}));
    grid->CloseFilterList();
    ClickGlyph(1);
    EXPECT_EQ(rec->Shown.Checked, (std::vector<bool>{true, false, false}));
}

TEST_F(FilterDropTest, CheckAllEntryPassesItsStateToTheOthers)
{
    Rows({{"a", ""}, {"b", ""}});
    grid->SetFilterDropDownCheck(true);
    // The check-all text becomes entry 0, ahead of the values.
    grid->SetFilterDropDownCheckUnCheckAll(QStringLiteral("(Check all)"));
    std::vector<std::string> clicks;
    grid->OnFilterCheckClick = [&](TObject*, int col, int index, bool state, TDropCheckList&) {
        clicks.push_back(std::to_string(col) + ":" + std::to_string(index) + ":" +
                         (state ? "on" : "off"));
    };
    ClickGlyph(1);
    EXPECT_EQ(grid->DropCheckList().Items(), (QStringList{"(Check all)", "a", "b"}));
    // Checking entry 0 checks every other entry and sends the new flags to the host.
    // OnFilterCheckClick fires once, for index 0 only, and not for the entries it changed.
    grid->FilterListCheck(0, true);
    EXPECT_TRUE(grid->DropCheckList().Checked(1));
    EXPECT_TRUE(grid->DropCheckList().Checked(2));
    EXPECT_EQ(rec->Shown.Checked, (std::vector<bool>{true, true, true})) << "the window follows";
    EXPECT_EQ(clicks, (std::vector<std::string>{"1:0:on"}));
}

TEST_F(FilterDropTest, CheckBoxColumnOffersItsTwoTexts)
{
    Rows({{"", ""}, {"", ""}, {"", ""}});
    for (int r = 1; r <= 3; ++r)
        grid->AddCheckBox(1, r, r != 2, true);
    grid->FilterDropDown().SetTextChecked(QStringLiteral("Done"));
    grid->FilterDropDown().SetTextUnChecked(QStringLiteral("Open"));
    ClickGlyph(1);
    EXPECT_EQ(grid->DropList().Items(), (QStringList{"(All)", "Done", "Open"}));
    // Entry 2 is "Open", the unchecked text. The condition is the grid's CheckFalse value.
    // RowCount 2 is the header plus the single unchecked row.
    grid->FilterListChoose(2);
    ASSERT_EQ(grid->Filter().Count(), 1);
    EXPECT_EQ(grid->Filter()[0].Condition(), grid->CheckFalse());
    EXPECT_EQ(grid->RowCount(), 2) << "only the unchecked row";
}

TEST_F(FilterDropTest, OpenColumnsGlyphClosesTheListAndOnFilterShowMayRefuse)
{
    Rows({{"a", "b"}});
    ClickGlyph(1);
    ASSERT_TRUE(grid->FilterListOpen());
    log.clear();
    ClickGlyph(1);
    EXPECT_FALSE(grid->FilterListOpen());
    // Closing logs the host's "hide" before the OnFilterClose event.
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "close 1"}));
    // A click on the header text beside the glyph opens nothing.
    const TRect r = grid->CellRect(2, 0);
    Click(r.Left + 10, r.Top + 8);
    EXPECT_FALSE(grid->FilterListOpen());
    // The fixed column has no drop-down unless FilterDropDownColumns is fdAll.
    ClickGlyph(0);
    EXPECT_FALSE(grid->FilterListOpen());
    // The handler refuses column 2 only. The glyph click then opens nothing, and FilterCol stays
    // -1.
    grid->OnFilterShow = [](TObject*, int col, bool& allow) { allow = col != 2; };
    ClickGlyph(2);
    EXPECT_FALSE(grid->FilterListOpen());
    EXPECT_EQ(grid->FilterCol(), -1);
    // A list that would stick out on the right moves left to end at the column's edge.
    grid->SetClientSize(200, 300);
    ClickGlyph(1);
    ASSERT_TRUE(grid->FilterListOpen());
    EXPECT_EQ(grid->FilterListBounds().Right, grid->CellRect(1, 0).Right);
}

TEST_F(FilterDropTest, ClickOnGlyphDoesNotSort)
{
    Rows({{"b", ""}, {"a", ""}});
    // Header row 0 is the sort row, so a click on its text sorts. The glyph click must not sort as
    // well.
    grid->SortSettings().Show = true;
    grid->SortSettings().Row = 0;
    ClickGlyph(1);
    EXPECT_EQ(Column(1), (QStringList{"b", "a"}));
    ClickGlyph(1);  // closes the list
    ASSERT_FALSE(grid->FilterListOpen());
    const TRect r = grid->CellRect(1, 0);
    Click(r.Left + 10, r.Top + 8);
    EXPECT_EQ(Column(1), (QStringList{"a", "b"})) << "the header text still sorts";
}

// The filter edit row: row 0, columns 1 and 2.
class FilterEditTest : public FilterDropTest {
protected:
    void SetUp() override
    {
        FilterDropTest::SetUp();
        // With the drop-downs off, header row 0 acts as the filter edit row. The data rows are
        // abc, xab, ab and b.
        grid->SetFilterDropDownAuto(false);
        grid->FilterEdit().SetEnabled(true);
        Rows({{"abc", ""}, {"xab", ""}, {"ab", ""}, {"b", ""}});
    }
    void Type(int col, const QString& text)
    {
        // The asserts stop the test at once if the editor opens on a different column or the text
        // is refused.
        grid->OpenFilterEditor(col);
        ASSERT_EQ(grid->FilterEditCol(), col);
        ASSERT_TRUE(grid->FilterEditFinished(text));
    }
};

TEST_F(FilterEditTest, KindsMakeTheirConditions)
{
    struct Case {
        TFilterType kind;
        const char* condition;
        QStringList rows;
    };
    // Each kind wraps the typed text in wildcards or a leading "!". For example, "ab" under
    // NotContains becomes "!*ab*", and of the four rows only "b" is left.
    const std::vector<Case> cases = {
        {ftStartsWith, "ab*", {"abc", "ab"}},
        {ftEndsWith, "*ab", {"xab", "ab"}},
        {ftContains, "*ab*", {"abc", "xab", "ab"}},
        {ftNotContains, "!*ab*", {"b"}},
        {ftEqual, "ab", {"ab"}},
        {ftNotEqual, "!ab", {"abc", "xab", "b"}},
    };
    std::vector<std::pair<int, QString>> updates;
    // Records each column and text the grid reports. After every typed text, the last entry must
    // be column 1 with "ab".
    grid->OnFilterEditUpdate = [&](TObject*, int col, const QString& text, TFilterType) {
        updates.emplace_back(col, text);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        grid->FilterEditKindChosen(1, int(c.kind));
        Type(1, QStringLiteral("ab"));
        ASSERT_EQ(grid->Filter().Count(), 1);
        EXPECT_EQ(grid->Filter()[0].Condition(), QString::fromLatin1(c.condition));
        EXPECT_EQ(grid->Filter()[0].FilterType(), c.kind) << "typing keeps the kind";
        EXPECT_TRUE(grid->Filter()[0].Enabled());
        EXPECT_EQ(Column(1), c.rows);
        ASSERT_FALSE(updates.empty());
        EXPECT_EQ(updates.back(), std::make_pair(1, QStringLiteral("ab")));
    }
    // The cell keeps the last typed text after all six kinds.
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("ab"));
}

TEST_F(FilterEditTest, ClearEmptiesTheCellAndLeavesNoEnabledCondition)
{
    grid->FilterEditKindChosen(1, int(ftStartsWith));
    Type(1, QStringLiteral("ab"));
    EXPECT_EQ(grid->Filter()[0].Condition(), QStringLiteral("ab*"));
    // Clear empties the cell. The condition itself stays in the filter, disabled and reset to
    // Contains, so all four rows show.
    grid->FilterEditKindChosen(1, int(ftClear));
    EXPECT_EQ(grid->Cells(1, 0), QString());
    ASSERT_EQ(grid->Filter().Count(), 1);
    EXPECT_EQ(grid->Filter()[0].FilterType(), ftContains);
    EXPECT_FALSE(grid->Filter()[0].Enabled());
    EXPECT_EQ(Column(1).size(), 4);
}

TEST_F(FilterEditTest, RefusedTextKeepsTheEditorOpen)
{
    // Any text other than "bad" is accepted. A refused text keeps the editor on column 1 and adds
    // no condition, and an accepted text closes the editor (FilterEditCol -1).
    grid->OnCellValidate = [](TObject*, int, int, QString& value, bool& valid) {
        valid = value != QStringLiteral("bad");
    };
    grid->OpenFilterEditor(1);
    EXPECT_FALSE(grid->FilterEditFinished(QStringLiteral("bad")));
    EXPECT_EQ(grid->FilterEditCol(), 1);
    EXPECT_EQ(grid->Filter().Count(), 0);
    EXPECT_TRUE(grid->FilterEditFinished(QStringLiteral("b")));
    EXPECT_EQ(grid->FilterEditCol(), -1);
}

TEST_F(FilterEditTest, MouseOpensTheEditorAndTheKindMenu)
{
    const TRect r = grid->CellRect(2, 0);
    grid->SetCells(2, 0, QStringLiteral("q"));
    // Inside the cell right of its first 22 pixels: the editor, inset for the kind glyph.
    Click(r.Left + 30, r.Top + 10);
    EXPECT_EQ(grid->FilterEditCol(), 2);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "editor " + std::to_string(r.Left + 19) + " q");
    grid->FilterEditCancelled();
    // The top-left 16 × 16 pixels: the kind menu, captioned from TypeNames as they are now.
    grid->FilterEdit().TypeNames()[0] = QStringLiteral("Begins with");
    Click(r.Left + 5, r.Top + 5);
    EXPECT_EQ(log.back(), "menu 2");
    EXPECT_EQ(rec->MenuNames.size(), 7);
    EXPECT_EQ(rec->MenuNames[0], QStringLiteral("Begins with"));
    // With no kind chosen yet, the menu marks Contains as current.
    EXPECT_EQ(rec->MenuCurrent, int(ftContains));
    // The fixed column has no filter edit with fdNormal; OnHasFilterEdit may give one.
    EXPECT_FALSE(grid->HasFilterEdit(0, 0));
    // The handler ORs its answer into `has`, so the columns that already have an edit cell keep
    // it, and column 0 is added.
    grid->OnHasFilterEdit = [](TObject*, int col, bool& has) { has = has || col == 0; };
    EXPECT_TRUE(grid->HasFilterEdit(0, 0));
    // Row 1 is a data row here, so even the handler's answer for column 0 cannot give it a filter
    // edit.
    EXPECT_FALSE(grid->HasFilterEdit(1, 1)) << "only the filter edit row";
}

TEST(FilterEntries, NamesAndConditions)
{
    // Splits at the "=" that ends the name: the name is `a b`, and the condition is the quoted
    // part after it.
    EXPECT_EQ(FilterEntryName(QStringLiteral("a b=\"a b\"")), QStringLiteral("a b"));
    EXPECT_EQ(FilterEntryCondition(QStringLiteral("a b=\"a b\"")), QStringLiteral("\"a b\""));
    EXPECT_EQ(FilterEntryName(QStringLiteral("plain")), QStringLiteral("plain"));
    // The text is both the name and the condition. Inside the quoted condition, each inner quote
    // is doubled. With the second argument false, the quotes are left as they are.
    EXPECT_EQ(FilterEntryOfText(QStringLiteral("say \"hi\" now")),
              QStringLiteral("say \"hi\" now=\"say \"\"hi\"\" now\""));
    EXPECT_EQ(FilterEntryOfText(QStringLiteral("x \"y\""), false),
              QStringLiteral("x \"y\"=\"x \"y\"\""));
    // A name holding "=" is written in double quotes; the condition follows its "=".
    const struct {
        const char* Entry;
        const char* Name;
        const char* Condition;
    } cases[] = {
        {"Big=>100", "Big", ">100"},   {"\"a=b\"=>5", "a=b", ">5"},
        {"\"a=b\"", "a=b", "\"a=b\""}, {"\"say \"\"x=1\"\"\"=*x*", "say \"x=1\"", "*x*"},
        {"\"open=x", "\"open", "x"},  // no closing quote: the first "=" as before
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilterEntryName(QString::fromUtf8(c.Entry)), QString::fromUtf8(c.Name))
            << c.Entry;
        EXPECT_EQ(FilterEntryCondition(QString::fromUtf8(c.Entry)), QString::fromUtf8(c.Condition))
            << c.Entry;
    }
    // For each text, the entry built from it gives the text back unchanged as its name, whether it
    // holds "=", quotes or both.
    for (const char* text : {"x=1", "a = b", "=5", "\"q\"=2", "\"q\""}) {
        const QString entry = FilterEntryOfText(QString::fromUtf8(text));
        EXPECT_EQ(FilterEntryName(entry), QString::fromUtf8(text)) << entry.toStdString();
    }
}

}  // namespace
