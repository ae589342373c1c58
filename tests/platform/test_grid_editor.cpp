// The in-place editor protocol between TCustomGrid, TStringGrid and a host, with a host
// that records what the grid asks of it; and posted notifications.
#include "Grids.h"

#include <gtest/gtest.h>

namespace {

// Answers the grid's host calls by recording them. Focus, cursor and editor calls append to log,
// and the editor's bounds, spec and text are kept as an editor would hold them. Redelivered
// characters go to typed, and posted callbacks wait in posted until a test runs them.
struct TRecordingHost : IGridHost {
    std::vector<std::string> log;
    bool focused = true;
    bool editorShown = false;
    QString editorText;
    TRect editorBounds;
    TInplaceEditorSpec spec;
    std::vector<QChar> typed;
    std::vector<std::function<void()>> posted;
    // invalidations counts InvalidateRect calls, and lastInvalid keeps the latest rectangle. Tests
    // zero the count after setup so that setup repaints are not counted.
    int invalidations = 0;
    TRect lastInvalid;
    TGridScrollBarInfo vert;

    void InvalidateRect(const TRect& r) override
    {
        ++invalidations;
        lastInvalid = r;
    }
    void SetFocus() override { log.push_back("SetFocus"); }
    bool Focused() const override { return focused; }
    void SetCursor(TGridCursor c) override { log.push_back("Cursor" + std::to_string(int(c))); }
    // Only the vertical bar is kept, because ScrollBarsInCellUnits reads only that one.
    void UpdateScrollBars(const TGridScrollBarInfo&, const TGridScrollBarInfo& v) override
    {
        vert = v;
    }
    void ShowEditor(const TRect& b, const TInplaceEditorSpec& s, const QString& text) override
    {
        log.push_back("ShowEditor " + text.toStdString());
        editorShown = true;
        editorBounds = b;
        spec = s;
        editorText = text;
    }
    void MoveEditor(const TRect& b) override { editorBounds = b; }
    void HideEditor() override
    {
        log.push_back("HideEditor");
        editorShown = false;
    }
    QString EditorText() const override { return editorText; }
    // Lets the grid push new text into an open editor, as happens when code sets the cell under
    // it.
    void SetEditorText(const QString& t) override { editorText = t; }
    void EditorTypeChar(QChar ch) override { typed.push_back(ch); }
    void ShowHint(const QString&, TPoint) override {}
    void HideHint() override {}
    void Post(std::function<void()> fn) override { posted.push_back(std::move(fn)); }

    // The user types: the editor's text changes and the grid hears of it.
    void userTypes(TCustomGrid& g, const QString& text)
    {
        // editorText changes first, so if the grid reads EditorText() while handling the change,
        // it already sees the new text.
        editorText = text;
        g.EditorTextChanged(text);
    }
};

// Each test starts with editing enabled, "one" in cell (1,1), "two" in (2,1) and the current cell
// at (1,1), as the first test shows. OnSetEditText appends "col,row=text" to setEditTexts each
// time it fires.
struct GridEditor : ::testing::Test {
    TRecordingHost host;  // outlives the grid, which tells it when it goes
    TStringGrid g;
    std::vector<std::string> setEditTexts;
    GridEditor()
    {
        g.SetHost(&host);
        g.SetOptions(g.Options() + goEditing);
        g.SetCells(1, 1, "one");
        g.SetCells(2, 1, "two");
        g.OnSetEditText = [this](TObject*, int c, int r, const QString& v) {
            setEditTexts.push_back(std::to_string(c) + "," + std::to_string(r) + "=" +
                                   v.toStdString());
        };
    }
};

TEST_F(GridEditor, EnterTogglesAndTextFlowsIntoTheCell)
{
    QChar enter('\r');
    // With no editor open, Enter opens one on the current cell, with the cell's text and exactly
    // the cell's rectangle.
    g.KeyPress(enter);
    ASSERT_TRUE(host.editorShown);
    EXPECT_EQ(host.editorText, "one");
    EXPECT_EQ(host.editorBounds, g.CellRect(1, 1));
    EXPECT_TRUE(g.EditorMode());
    host.userTypes(g, "onex");
    EXPECT_EQ(g.Cells(1, 1), "onex");  // every change reaches the cell
    QChar enter2('\r');
    // A second Enter closes the editor and leaves the typed text in the cell.
    g.KeyPress(enter2);
    EXPECT_FALSE(host.editorShown);
    EXPECT_FALSE(g.EditorMode());
    EXPECT_EQ(g.Cells(1, 1), "onex");
    // SetEditText ran on the change and again on close.
    EXPECT_EQ(setEditTexts, (std::vector<std::string>{"1,1=onex", "1,1=onex"}));
}

TEST_F(GridEditor, F2OpensAndEscapeRestores)
{
    TKey f2 = VK_F2;
    g.KeyDown(f2, TShiftState{});
    ASSERT_TRUE(host.editorShown);
    host.userTypes(g, "changed");
    EXPECT_EQ(g.Cells(1, 1), "changed");
    TKey esc = VK_ESCAPE;
    // The last three arguments are the selection start, selection length and text length, as the
    // key table below names them. The grid takes Escape, closes the editor and puts back the text
    // the cell had when the editor opened.
    EXPECT_TRUE(g.EditorKeyDown(esc, TShiftState{}, 7, 0, 7));
    EXPECT_FALSE(host.editorShown);
    EXPECT_EQ(g.Cells(1, 1), "one");
}

TEST_F(GridEditor, PrintableKeyOpensTheEditorAndIsRedelivered)
{
    // A printable key opens the editor with all text selected. The key is then handed on through
    // EditorTypeChar, so it replaces the selection instead of being lost.
    g.CharTyped(QChar('z'));
    EXPECT_TRUE(host.editorShown);
    EXPECT_TRUE(host.spec.SelectAll);
    ASSERT_EQ(host.typed.size(), 1u);
    EXPECT_EQ(host.typed[0], QChar('z'));
    // Without goEditing a character is only a key press.
    g.HideEditor();
    g.SetOptions(g.Options() - goEditing);
    std::vector<QChar> pressed;
    g.OnKeyPress = [&](TObject*, QChar& k) { pressed.push_back(k); };
    g.CharTyped(QChar('y'));
    EXPECT_FALSE(host.editorShown);
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(GridEditor, NoEditorWithoutFocusOrInRowSelectMode)
{
    // Without focus, ShowEditor only records the request, and FocusChanged(true) then opens the
    // editor.
    host.focused = false;
    g.ShowEditor();
    EXPECT_FALSE(host.editorShown);
    host.focused = true;
    g.FocusChanged(true);  // focus arrives: the requested editor opens
    EXPECT_TRUE(host.editorShown);
    g.HideEditor();
    g.SetOptions(g.Options() + goRowSelect);
    // With goRowSelect set, ShowEditor opens nothing even though the grid has focus.
    g.ShowEditor();
    EXPECT_FALSE(host.editorShown);
}

TEST_F(GridEditor, MovingClosesTheEditorAndStoresItsText)
{
    g.ShowEditor();
    host.userTypes(g, "first");
    TKey down = VK_DOWN;
    EXPECT_TRUE(g.EditorKeyDown(down, TShiftState{}, 0, 0, 5));  // Down belongs to the grid
    // Moving down from row 1 also closes the editor and stores its text in the cell it left.
    EXPECT_EQ(g.Row(), 2);
    EXPECT_FALSE(host.editorShown);
    EXPECT_FALSE(g.EditorMode());
    EXPECT_EQ(g.Cells(1, 1), "first");
}

TEST_F(GridEditor, AlwaysShowEditorFollowsTheCurrentCell)
{
    // Setting goAlwaysShowEditor opens the editor at once, with no key press or ShowEditor call.
    g.SetOptions(g.Options() + goAlwaysShowEditor);
    ASSERT_TRUE(host.editorShown);
    EXPECT_EQ(host.editorText, "one");
    host.userTypes(g, "uno");
    TKey right = VK_RIGHT;
    // Right in the middle of the text stays in the editor; at the end it goes to the grid.
    EXPECT_FALSE(g.EditorKeyDown(right, TShiftState{}, 1, 0, 3));
    EXPECT_EQ(g.Col(), 1);
    // Leaving (1,1) stores "uno" there, and the editor reopens on (2,1) with that cell's text.
    EXPECT_TRUE(g.EditorKeyDown(right, TShiftState{}, 3, 0, 3));
    EXPECT_EQ(g.Col(), 2);
    EXPECT_TRUE(host.editorShown);
    EXPECT_EQ(host.editorText, "two");
    EXPECT_EQ(g.Cells(1, 1), "uno");
    TKey left = VK_LEFT;
    EXPECT_TRUE(
        g.EditorKeyDown(left, TShiftState{}, 0, 3, 3));  // whole text selected counts as start
    EXPECT_EQ(g.Col(), 1);
}

// One row of the key table. always adds goAlwaysShowEditor, the three ints describe the editor's
// selection and text, and taken is the result EditorKeyDown must return.
struct TEditorKeyCase {
    const char* name;
    TKey key;
    TShiftState shift;
    bool always;
    int selStart, selLength, textLength;
    bool taken;
};

class GridEditorKeys : public ::testing::TestWithParam<TEditorKeyCase> {};

TEST_P(GridEditorKeys, WhichKeysTheGridTakesFromTheEditor)
{
    const TEditorKeyCase& tc = GetParam();
    // The grid is built here rather than in the fixture because each case sets its own options.
    // host is declared first, so it is destroyed after the grid.
    TRecordingHost host;  // outlives the grid, which tells it when it goes
    TStringGrid g;
    g.SetHost(&host);
    // goTabs is on for every case, and the conditional adds goAlwaysShowEditor only where always
    // is set.
    g.SetOptions(g.Options() + goEditing + goTabs + (tc.always ? goAlwaysShowEditor : goEditing));
    g.ShowEditor();
    TKey key = tc.key;
    EXPECT_EQ(g.EditorKeyDown(key, tc.shift, tc.selStart, tc.selLength, tc.textLength), tc.taken)
        << tc.name;
}

// Tab is taken unless Alt is held. Up, PageDown, Insert and Ctrl+Delete are taken, while
// Shift+Insert, plain Delete and letters stay with the editor. In these cases Left, End and Right
// reach the grid when goAlwaysShowEditor is set and the caret is at the matching edge, and Home
// does so when Ctrl is held.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridEditorKeys,
    ::testing::Values(TEditorKeyCase{"Tab", VK_TAB, {}, false, 0, 0, 3, true},
                      TEditorKeyCase{"AltTab", VK_TAB, {ssAlt}, false, 0, 0, 3, false},
                      TEditorKeyCase{"Up", VK_UP, {}, false, 1, 0, 3, true},
                      TEditorKeyCase{"PageDown", VK_NEXT, {}, false, 1, 0, 3, true},
                      TEditorKeyCase{"Insert", VK_INSERT, {}, false, 1, 0, 3, true},
                      TEditorKeyCase{"ShiftInsert", VK_INSERT, {ssShift}, false, 1, 0, 3, false},
                      TEditorKeyCase{"CtrlDelete", VK_DELETE, {ssCtrl}, false, 1, 0, 3, true},
                      TEditorKeyCase{"Delete", VK_DELETE, {}, false, 1, 0, 3, false},
                      TEditorKeyCase{"LeftAtStartNotAlways", VK_LEFT, {}, false, 0, 0, 3, false},
                      TEditorKeyCase{"LeftAtStartAlways", VK_LEFT, {}, true, 0, 0, 3, true},
                      TEditorKeyCase{"HomeInsideAlways", VK_HOME, {}, true, 2, 0, 3, false},
                      TEditorKeyCase{"CtrlHomeAlways", VK_HOME, {ssCtrl}, true, 2, 0, 3, true},
                      TEditorKeyCase{"EndAtEndAlways", VK_END, {}, true, 3, 0, 3, true},
                      TEditorKeyCase{"RightInsideAlways", VK_RIGHT, {}, true, 1, 0, 3, false},
                      TEditorKeyCase{"Letter", 'A', {}, false, 1, 0, 3, false}),
    [](const ::testing::TestParamInfo<TEditorKeyCase>& info) {
        // Each case's name becomes its test name, so names must stay unique and use only the
        // letters, digits and underscores gtest accepts.
        return std::string(info.param.name);
    });

TEST_F(GridEditor, OtherEditorKeysReachOnKeyDownWhichMayConsumeThem)
{
    g.ShowEditor();
    std::vector<TKey> seen;
    // Keys the grid does not take reach OnKeyDown. Setting the key to 0 there consumes it, and
    // EditorKeyDown then returns true.
    g.OnKeyDown = [&](TObject*, TKey& k, TShiftState) {
        seen.push_back(k);
        if (k == 'Q')
            k = 0;
    };
    TKey a = 'A';
    EXPECT_FALSE(g.EditorKeyDown(a, TShiftState{}, 0, 0, 0));
    TKey q = 'Q';
    EXPECT_TRUE(g.EditorKeyDown(q, TShiftState{}, 0, 0, 0));
    EXPECT_EQ(seen, (std::vector<TKey>{'A', 'Q'}));
}

TEST_F(GridEditor, EditorCharactersGoThroughKeyPress)
{
    g.ShowEditor();
    // Clearing the character consumes it, so EditorKeyPress returns true. Replacing it returns
    // false, and the new character comes back through the reference.
    g.OnKeyPress = [](TObject*, QChar& k) {
        if (k == QChar('x'))
            k = QChar();
        if (k == QChar('a'))
            k = QChar('b');
    };
    QChar x('x');
    EXPECT_TRUE(g.EditorKeyPress(x));
    QChar a('a');
    EXPECT_FALSE(g.EditorKeyPress(a));
    EXPECT_EQ(a, QChar('b'));
    QChar enter('\r');
    EXPECT_TRUE(g.EditorKeyPress(enter));  // Enter closes the editor
    EXPECT_FALSE(host.editorShown);
}

TEST_F(GridEditor, SettingTheCellUnderTheEditorRefreshesIt)
{
    g.ShowEditor();
    // Setting the cell under the open editor pushes the new text into the editor, while setting
    // any other cell leaves it alone.
    g.SetCells(1, 1, "from code");
    EXPECT_EQ(host.editorText, "from code");
    g.SetCells(2, 1, "elsewhere");
    EXPECT_EQ(host.editorText, "from code");
}

TEST_F(GridEditor, StoresOnlyWhenTheTextDiffers)
{
    int cellWrites = 0;
    host.invalidations = 0;
    g.ShowEditor();
    const int before = host.invalidations;
    g.HideEditor();  // unchanged text: no write, no repaint of the cell
    (void)cellWrites;
    EXPECT_EQ(host.invalidations, before);
    // OnSetEditText still fires once with the unchanged text, while the host sees no repaint.
    EXPECT_EQ(setEditTexts, (std::vector<std::string>{"1,1=one"}));
}

TEST_F(GridEditor, ClickOnTheCurrentCellOpensTheEditor)
{
    const TRect r = g.CellRect(2, 1);
    // The first click moves the current cell to (2,1) without opening the editor. A second click
    // on what is now the current cell opens it.
    g.MouseDown(mbLeft, TShiftState{}, r.Left + 3, r.Top + 3);
    g.MouseUp(mbLeft, TShiftState{}, r.Left + 3, r.Top + 3);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_FALSE(host.editorShown);
    g.MouseDown(mbLeft, TShiftState{}, r.Left + 3, r.Top + 3);
    g.MouseUp(mbLeft, TShiftState{}, r.Left + 3, r.Top + 3);
    EXPECT_TRUE(host.editorShown);
    EXPECT_EQ(host.editorText, "two");
}

TEST_F(GridEditor, ScrollingMovesTheEditor)
{
    g.SetRowCount(100);
    g.ShowEditor();
    // With row 3 at the top, row 1 lies above the client area, so its rectangle has a negative
    // Top, and the editor bounds follow it there.
    g.SetTopRow(3);
    EXPECT_EQ(host.editorBounds, g.CellRect(1, 1));
    EXPECT_LT(host.editorBounds.Top, 0);
}

TEST_F(GridEditor, CanEditModifyFalseOpensReadOnly)
{
    // A local subclass whose CanEditModify returns false, which makes the editor open read-only.
    struct TReadOnlyGrid : TStringGrid {
        bool CanEditModify() override { return false; }
    } ro;
    TRecordingHost h;
    ro.SetHost(&h);
    // Locals are destroyed in reverse order, so detach runs first and clears the host. This
    // matters because h, declared after ro, is destroyed before ro.
    struct TDetach {
        TCustomGrid& grid;
        ~TDetach() { grid.SetHost(nullptr); }
    } detach{ro};
    ro.SetOptions(ro.Options() + goEditing);
    ro.ShowEditor();
    EXPECT_TRUE(h.spec.ReadOnly);
    TKey del = VK_DELETE;
    // In a read-only editor, Delete is set to 0 and reported as taken, and typed characters are
    // consumed as well.
    EXPECT_TRUE(ro.EditorKeyDown(del, TShiftState{}, 0, 0, 0));  // dropped
    EXPECT_EQ(del, 0);
    QChar c('c');
    EXPECT_TRUE(ro.EditorKeyPress(c));
}

TEST(GridEditorHeadless, WorksWithoutAHost)
{
    // Without a host, the grid keeps the editor text itself.
    TStringGrid g;
    g.SetOptions(g.Options() + goEditing);
    g.SetCells(1, 1, "old");
    g.SetFocus();
    EXPECT_TRUE(g.Focused());
    g.CharTyped(QChar('n'));  // replaces the selected text
    g.CharTyped(QChar('e'));
    g.CharTyped(QChar('w'));
    // 0x08 is backspace and removes the w, leaving "ne". Each change has already been written to
    // the cell.
    g.CharTyped(QChar(0x08));
    EXPECT_EQ(g.InplaceEditorText(), "ne");
    EXPECT_EQ(g.Cells(1, 1), "ne");
    QChar enter('\r');
    g.KeyPress(enter);
    EXPECT_FALSE(g.EditorVisible());
    EXPECT_EQ(g.Cells(1, 1), "ne");
}

TEST(GridPosting, WithoutAHostQueuedUntilProcessed)
{
    TStringGrid g;
    std::vector<int> order;
    // Without a host, Post queues the callback. ProcessPosted runs only those queued when it
    // starts, so the one posted from inside the first callback waits for the next call.
    g.Post([&] {
        order.push_back(1);
        g.Post([&] { order.push_back(3); });
    });
    g.Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(g.PostedCount(), 2);
    g.ProcessPosted();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));  // what they post waits for the next round
    g.ProcessPosted();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g.PostedCount(), 0);
}

TEST(GridPosting, WithAHostGoesToTheHost)
{
    TRecordingHost host;  // outlives the grid, which tells it when it goes
    TStringGrid g;
    g.SetHost(&host);
    int ran = 0;
    // With a host, Post hands the callback to the host and keeps nothing in the grid's own queue.
    g.Post([&] { ++ran; });
    EXPECT_EQ(g.PostedCount(), 0);
    ASSERT_EQ(host.posted.size(), 1u);
    host.posted[0]();
    EXPECT_EQ(ran, 1);
}

TEST(GridUpdates, BeginEndUpdateDefersRepaintsToOneRect)
{
    TRecordingHost host;  // outlives the grid, which tells it when it goes
    TStringGrid g;
    g.SetHost(&host);
    host.invalidations = 0;
    // Updates nest: only the outermost EndUpdate repaints, once, with one rectangle spanning both
    // changed cells.
    g.BeginUpdate();
    g.BeginUpdate();
    g.SetCells(1, 1, "a");
    g.SetCells(3, 3, "b");
    g.EndUpdate();
    EXPECT_EQ(host.invalidations, 0);
    g.EndUpdate();
    EXPECT_EQ(host.invalidations, 1);
    const TRect a = g.CellRect(1, 1), b = g.CellRect(3, 3);
    // The expected Right and Bottom are one past CellRect's, both for the union and for the
    // single-cell case.
    EXPECT_EQ(host.lastInvalid, (TRect{a.Left, a.Top, b.Right + 1, b.Bottom + 1}));
    g.EndUpdate();  // unbalanced: harmless
    host.invalidations = 0;
    // Outside an update, each cell change repaints at once.
    g.SetCells(2, 2, "c");
    EXPECT_EQ(host.invalidations, 1);
    const TRect c = g.CellRect(2, 2);
    EXPECT_EQ(host.lastInvalid, (TRect{c.Left, c.Top, c.Right + 1, c.Bottom + 1}));
}

TEST(GridUpdates, OffScreenCellsAreNotRepainted)
{
    TRecordingHost host;  // outlives the grid, which tells it when it goes
    TStringGrid g;
    g.SetRowCount(1000);
    g.SetHost(&host);
    host.invalidations = 0;
    // Row 900 lies far past what the client area shows, so changing it repaints nothing.
    g.SetCells(1, 900, "far");
    EXPECT_EQ(host.invalidations, 0);
    // Scrolled: rows above the top are off screen; the last partly visible row and the
    // fixed row are not; without grid lines the same holds.
    g.SetClientSize(300, 200);
    g.SetTopRow(500);
    // The same checks run with one-pixel grid lines and with none.
    for (int lineWidth : {1, 0}) {
        g.SetGridLineWidth(lineWidth);
        host.invalidations = 0;
        // These three cells each lie just outside the visible area: above the top row, below the
        // last visible row, or right of the last visible column.
        g.InvalidateCell(1, 499);
        g.InvalidateCell(1, g.LastVisibleRow() + 1);
        g.InvalidateCell(g.LastVisibleCol() + 1, 500);
        EXPECT_EQ(host.invalidations, 0) << lineWidth;
        // Each of these three visible cells must cause exactly one invalidation.
        g.InvalidateCell(1, g.LastVisibleRow());
        g.InvalidateCell(1, 0);
        g.InvalidateCell(g.LastVisibleCol(), 500);
        EXPECT_EQ(host.invalidations, 3) << lineWidth;
    }
}

TEST(GridUpdates, ScrollBarsInCellUnits)
{
    TRecordingHost host;  // outlives the grid, which tells it when it goes
    TStringGrid g;
    g.SetRowCount(100);
    g.SetClientSize(400, 300);
    g.SetHost(&host);
    // With 100 rows, the vertical bar counts rows from 1 to 99. Max - Page + 1 equals the largest
    // possible top row.
    EXPECT_TRUE(host.vert.Visible);
    EXPECT_EQ(host.vert.Min, 1);
    EXPECT_EQ(host.vert.Max, 99);
    EXPECT_EQ(host.vert.Max - host.vert.Page + 1, g.MaxTopLeft().Y);
    // The third argument marks tracking. Without goThumbTracking that move is ignored, and only
    // the final position moves the top row and is reported back as Position.
    g.ScrollBarMoved(true, 40, true);  // tracking without goThumbTracking: ignored
    EXPECT_EQ(g.TopRow(), 1);
    g.ScrollBarMoved(true, 40, false);
    EXPECT_EQ(g.TopRow(), 40);
    EXPECT_EQ(host.vert.Position, 40);
}

}  // namespace
