// Editing settings of the string grid without a window: mark-up in the editor, editing
// through the display hook, the look-up history, the keypad's decimal key, right clicks,
// clicks on partly visible rows and the hint settings.
#include "GridTestSupport.h"

#include <QStringList>

namespace {

// Fixture for every test in the file: it fills the grid, adds goEditing so keys and typing can
// open the in-place editor, gives the grid a client area so cell rectangles and clicks map onto
// rows, and focuses it so key helpers reach it.
class EditSettingsTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        FillNames(5, 20);
        grid->SetOptions(grid->Options() + goEditing);
        grid->SetClientSize(400, 300);
        grid->SetFocus();
    }
    // Enter pressed in the open editor.
    void Enter()
    {
        // Enter goes first to the editor's key-down handler with the caret and selection at the
        // end of the text; only if that handler does not consume it is a carriage return delivered
        // as a key press, as a real editor would.
        const int len = int(grid->InplaceEditorText().size());
        TKey k = VK_RETURN;
        if (grid->EditorKeyDown(k, {}, len, 0, len))
            return;
        QChar c(u'\r');
        grid->EditorKeyPress(c);
    }
};

// Each case opens the editor on a marked-up cell and ends it differently; only a changed text may
// replace the tagged cell and set Modified.
TEST_F(EditSettingsTest, TheEditorShowsMarkupWithoutTagsAndKeepsItWhenUnchanged)
{
    const QString marked = "<b>bold</b> text";
    enum TEnd { endEnter, endEscape, endFocusLoss, endTyped, endRetyped };
    struct Case {
        const char* name;
        bool withTags;
        TEnd end;
        QString shown;     // the editor's text when it opens
        QString expected;  // the cell afterwards
    };
    const Case cases[] = {
        {"Enter, unchanged", false, endEnter, "bold text", marked},
        {"Escape", false, endEscape, "bold text", marked},
        {"focus loss, unchanged", false, endFocusLoss, "bold text", marked},
        {"typed over", false, endTyped, "bold text", "new"},
        {"typed, then the shown text again", false, endRetyped, "bold text", marked},
        {"with tags", true, endEnter, marked, marked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetCells(2, 2, marked);
        // Modified is cleared per case so the check at the end reflects only this case's edit.
        grid->SetModified(false);
        grid->SetEditWithTags(c.withTags);
        grid->FocusCell(2, 2, true);
        Key(VK_F2);
        ASSERT_TRUE(grid->EditMode());
        EXPECT_EQ(grid->InplaceEditorText(), c.shown);
        switch (c.end) {
        case endEnter: Enter(); break;
        case endEscape: Key(VK_ESCAPE); break;
        case endFocusLoss: grid->EditorExit(); break;
        case endTyped:
            grid->EditorTextChanged("new");
            Enter();
            break;
        case endRetyped:
            // Typing back to exactly the shown text counts as unchanged, so the tags survive.
            grid->EditorTextChanged("bold tex");
            grid->EditorTextChanged("bold text");
            Enter();
            break;
        }
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->Cells(2, 2), c.expected);
        // Modified is expected only for the typed case, the one case whose result differs from the
        // marked text.
        EXPECT_EQ(grid->Modified(), c.expected != marked);
    }
}

TEST_F(EditSettingsTest, VirtualEditOpensOnTheShownText)
{
    // The display hook appends " kg" to column 2 only; the stored cell stays "B3".
    grid->OnGetDisplText = [](TObject*, int col, int, QString& value) {
        if (col == 2)
            value += " kg";
    };
    grid->FocusCell(2, 3, true);
    EXPECT_EQ(grid->CurrentCell(), "B3");
    // CurrentCell returns the stored text until virtual edit is on, then the text after the
    // display hook.
    grid->SetVirtualEdit(true);
    EXPECT_EQ(grid->CurrentCell(), "B3 kg");
    Key(VK_F2);
    EXPECT_EQ(grid->InplaceEditorText(), "B3 kg");
    // The editor text still equals what it showed, so the stored text is kept instead of saving
    // "B3 kg".
    Enter();  // unchanged: the stored text stays
    EXPECT_EQ(grid->Cells(2, 3), "B3");
    Key(VK_F2);
    grid->EditorTextChanged("7");
    Enter();
    EXPECT_EQ(grid->Cells(2, 3), "7");
}

TEST_F(EditSettingsTest, LookupHistoryCollectsTextsOnFocusLoss)
{
    auto editAndLeave = [&](int row, const QString& text) {
        grid->FocusCell(1, row, true);
        Type(text);
        grid->EditorExit();
    };
    editAndLeave(1, "alpha");
    // The history is off by default, so "alpha" is not collected.
    EXPECT_TRUE(grid->LookupItems().isEmpty());
    grid->Navigation().SetLookupHistory(true);
    editAndLeave(2, "beta");
    editAndLeave(3, "gamma");
    // A repeated text is stored once, and the list keeps first-seen order: beta, gamma.
    editAndLeave(4, "beta");  // once only
    EXPECT_EQ(grid->LookupItems(), (QStringList{"beta", "gamma"}));
}

TEST_F(EditSettingsTest, KeypadDecimalKeyTypesTheLocaleSeparator)
{
    // A comma separator makes the substituted character distinguishable from the typed '.'.
    FormatSettings().DecimalSeparator = u',';
    struct Case {
        bool on;
        TKey key;
        QChar expected;
    };
    const TKey periodKey = 0xBE;
    // The third case uses a key other than VK_DECIMAL, which keeps '.' even with the setting on.
    const Case cases[] = {
        {true, VK_DECIMAL, u','}, {false, VK_DECIMAL, u'.'}, {true, periodKey, u'.'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " key " << int(c.key));
        grid->SetExcelStyleDecimalSeparator(c.on);
        // On the grid: the character opens the editor.
        grid->FocusCell(1, 5, true);
        // The key-down is sent before the typed '.', so the grid can tell which key produced the
        // character.
        Key(c.key);
        Type(".");
        ASSERT_TRUE(grid->EditMode());
        EXPECT_EQ(grid->InplaceEditorText(), QString(c.expected));
        // In the editor.
        TKey k = c.key;
        // The editor's key-down must not consume the key; the change happens on the following key
        // press.
        EXPECT_FALSE(grid->EditorKeyDown(k, {}, 1, 0, 1));
        QChar ch(u'.');
        grid->EditorKeyPress(ch);
        // EditorKeyPress rewrites the character in place, e.g. '.' becomes ',' for the first case.
        EXPECT_EQ(ch, c.expected);
        // Escape closes the editor so the next case starts on the grid again.
        Key(VK_ESCAPE);
    }
}

TEST_F(EditSettingsTest, RightClickSelectsTheCellWhenAsked)
{
    const TRect r = grid->CellRect(3, 4);
    grid->FocusCell(1, 1, true);
    grid->MouseDown(mbRight, {}, r.Left + 5, r.Top + 5);
    grid->MouseUp(mbRight, {}, r.Left + 5, r.Top + 5);
    // By default a right click leaves the cursor on 1,1.
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    grid->MouseActions().SetSelectOnRightClick(true);
    grid->MouseDown(mbRight, {}, r.Left + 5, r.Top + 5);
    grid->MouseUp(mbRight, {}, r.Left + 5, r.Top + 5);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 4);
    // Selecting by right click moves the cursor without opening the editor.
    EXPECT_FALSE(grid->EditMode());
}

TEST_F(EditSettingsTest, ClickOnAPartlyVisibleRowScrollsOnlyWhenAllowed)
{
    // Without goEditing the click only moves the cursor, so scrolling is the only other effect.
    grid->SetOptions(grid->Options() - goEditing);
    const TRect row5 = grid->CellRect(1, 5);
    // The client height ends 6 pixels below row 5's top, so the click at Top + 2 hits a partly
    // shown row.
    grid->SetClientSize(400, row5.Top + 6);  // row 5 shows its top 6 pixels
    ASSERT_EQ(grid->TopRow(), 1);
    for (bool noScroll : {false, true}) {
        SCOPED_TRACE(noScroll);
        grid->SetTopRow(1);
        grid->FocusCell(1, 1, true);
        grid->MouseActions().SetNoScrollOnPartialRow(noScroll);
        grid->MouseDown(mbLeft, {}, row5.Left + 5, row5.Top + 2);
        grid->MouseUp(mbLeft, {}, row5.Left + 5, row5.Top + 2);
        EXPECT_EQ(grid->Row(), 5);
        // The top row stays at 1 only when scrolling on a partial row is turned off.
        EXPECT_EQ(grid->TopRow() == 1, noScroll);
    }
}

TEST_F(EditSettingsTest, AnchorHintShowsTheLinkUnderThePointer)
{
    grid->SetShowHint(true);
    grid->SetColWidths(2, 300);
    // Column 2 is widened to 300 so both the link and the words after it lie inside the cell.
    grid->SetCells(2, 2, "<A href=\"http://x.test/a\">link</A> and some more words");
    grid->OnGridHint = [](TObject*, int, int, QString& hint) { hint = "grid hint"; };
    const TRect r = grid->CellRect(2, 2);
    // The point passed to HintRequest is the cell rectangle shifted by XYOffset.
    const int x = r.Left + grid->XYOffset().X + 4;
    const int y = r.Top + grid->XYOffset().Y + 4;
    QString text;
    TPoint pos;
    ASSERT_TRUE(grid->HintRequest(x, y, text, pos));
    EXPECT_EQ(text, "grid hint");
    grid->SetAnchorHint(true);
    ASSERT_TRUE(grid->HintRequest(x, y, text, pos));
    EXPECT_EQ(text, "http://x.test/a");
    // The anchor hint is placed at the pointer moved 8 right and 16 up.
    EXPECT_EQ(pos.X, x + 8);
    EXPECT_EQ(pos.Y, y - 16);
    // Beyond the link the cell's usual hint shows.
    ASSERT_TRUE(grid->HintRequest(r.Left + 250, y, text, pos));
    EXPECT_EQ(text, "grid hint");
    // The host may change the address, or drop the hint with an empty one.
    grid->OnAnchorHint = [](TObject*, int row, int col, QString& anchor) {
        anchor = QStringLiteral("%1 at %2,%3").arg(anchor).arg(col).arg(row);
    };
    ASSERT_TRUE(grid->HintRequest(x, y, text, pos));
    EXPECT_EQ(text, "http://x.test/a at 2,2");
    grid->OnAnchorHint = [](TObject*, int, int, QString& anchor) { anchor.clear(); };
    // An empty anchor makes HintRequest report no hint at all.
    EXPECT_FALSE(grid->HintRequest(x, y, text, pos));
}

TEST_F(EditSettingsTest, OfficeHintGetsTheHintTextAsNotes)
{
    grid->SetShowHint(true);
    grid->OnGridHint = [](TObject*, int, int, QString& hint) { hint = "note"; };
    QStringList seen;
    QString title;
    // The handler receives the grid hint as notes and sets the title; the first request leaves the
    // title empty.
    grid->OnOfficeHint = [&](TObject*, int row, int col, QString& t, QString& notes) {
        seen << QStringLiteral("%1,%2 %3").arg(col).arg(row).arg(notes);
        t = title;
    };
    const TRect r = grid->CellRect(3, 2);
    QString text;
    TPoint pos;
    ASSERT_TRUE(grid->HintRequest(r.Left + 3, r.Top + 3, text, pos));
    EXPECT_EQ(text, "note");
    title = "Title";
    ASSERT_TRUE(grid->HintRequest(r.Left + 3, r.Top + 3, text, pos));
    // With a title, the text becomes the bold title, a line break and the notes.
    EXPECT_EQ(text, "<B>Title</B><BR>note");
    // The handler ran on both requests with the same cell and notes.
    EXPECT_EQ(seen, (QStringList{"3,2 note", "3,2 note"}));
}

TEST_F(EditSettingsTest, InternalHintWindowForMarkupAndWideTexts)
{
    struct Case {
        QString text;
        bool internal;  // with UseInternalHintClass on
    };
    const Case cases[] = {
        {"plain", false},
        {"<b>bold</b>", true},
        {EncodeWideText("wide"), true},
        {"x < y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        grid->SetUseInternalHintClass(true);
        EXPECT_EQ(grid->HintUsesInternalWindow(c.text), c.internal);
        grid->SetUseInternalHintClass(false);
        // With the setting off no text uses the internal window.
        EXPECT_FALSE(grid->HintUsesInternalWindow(c.text));
    }
}

}  // namespace

namespace {

TEST_F(EditSettingsTest, AnEditLeftPendingIsCommittedWithTheEditedCellsText)
{
    // The host moves the cursor while the editor has the focus: the edit stays pending,
    // and the next move commits what was typed to the cell it was typed in.
    grid->FocusCell(2, 3, true);
    Type("typed");
    // Marks the editor as holding the focus, so the next cursor move leaves the edit pending
    // instead of closing it.
    grid->SetEditorFocused(true);
    grid->FocusCell(2, 6, true);
    ASSERT_EQ(grid->Row(), 6);
    Key(VK_DOWN);
    EXPECT_EQ(grid->Row(), 7);
    // The typed text lands in row 3, where it was typed, not in row 6, where the cursor was when
    // it was committed.
    EXPECT_EQ(grid->Cells(2, 3), "typed");
    EXPECT_EQ(grid->Cells(2, 6), "B6");
    EXPECT_FALSE(grid->Editing());
}

}  // namespace
