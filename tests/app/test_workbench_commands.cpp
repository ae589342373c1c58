// The workbench's commands and demonstrations on the offscreen platform: cell name and
// insert sum on the main sheet, the five demonstrations with the cells they leave, the
// callbacks of the library and string pages, the libraries and binders the window owns,
// the help and about windows, and the window for keyboard and screen-reader users
// (accessible names, the Sheet menu, the page keys, the status bar's announcements).
#include "Canvas.h"
#include "FormatSettings.h"
#include "QelGridUndo.h"
#include "QelGridWidget.h"
#include "QelSprd.h"
#include "UAbout.h"
#include "UHelp.h"
#include "Uzelk.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "WorkbenchToolBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

// Answers the input dialog from a queue (an empty answer is a cancel) and records what
// it was asked.
class TInputDialogs : public IWorkbenchDialogs {
public:
    QStringList Answers;
    QString Caption, Prompt, Initial;
    // Each call pops the front of Answers. An empty string, or an empty queue, is answered as a
    // cancel, so one list can script a whole series of dialogs.
    int Asked = 0;

    // The file dialogs always report a cancel, so no open or save command reaches a file through
    // them.
    bool ExecuteOpen(QWidget*, TFileDialog&) override { return false; }
    bool ExecuteSave(QWidget*, TFileDialog&) override { return false; }
    // Returning false leaves value as the caller passed it. This means a cancel never changes the
    // caller's own copy.
    bool InputQuery(QWidget*, const QString& caption, const QString& prompt,
                    QString& value) override
    {
        ++Asked;
        Caption = caption;
        Prompt = prompt;
        Initial = value;
        if (Answers.isEmpty())
            return false;
        const QString a = Answers.takeFirst();
        if (a.isEmpty())
            return false;
        value = a;
        return true;
    }
    // Messages are dropped; these tests read errors from the status bar panels instead.
    void ShowMessage(QWidget*, const QString&) override {}
};

// Builds a selection rectangle whose right and bottom edges are included. For example, rect(2, 2,
// 3, 5) covers columns B to C and rows 2 to 5, which the insert sum turns into SUM(B2:B5) and
// SUM(C2:C5).
TGridRect rect(int left, int top, int right, int bottom)
{
    TGridRect r;
    r.Left = left;
    r.Top = top;
    r.Right = right;
    r.Bottom = bottom;
    return r;
}

// Each test gets a new window whose current folder is an empty temporary directory, with its
// dialogs answered by the TInputDialogs member.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Format settings are reset on both entry and exit, so a setting changed by one test does
        // not carry into the next.
        ResetFormatSettings();
        ASSERT_TRUE(dir.isValid());
        // The previous current folder is kept so TearDown can restore it once the window is gone.
        saved = QDir::currentPath();
        // An empty folder: the window starts without a sheet file.
        QDir::setCurrent(dir.path());
        form = std::make_unique<TForm1>(&dialogs);
    }
    void TearDown() override
    {
        // The window is destroyed first, while the temporary folder is still the current one; only
        // then is the folder restored.
        form.reset();
        QDir::setCurrent(saved);
        ResetFormatSettings();
    }
    TQelSpreadGrid& sheet() { return *form->QelSpreadGrid1; }
    // Cells gives the raw text, such as a formula. shown gives the text as displayed, with numbers
    // formatted to two decimals, for example "8.00" for =Rate*2.
    static QString shown(TQelSpreadGrid& g, int col, int row) { return g.GetShownText(col, row); }
    // Moves the focus, then calls the window's select-cell handler directly, with no sender and
    // "can" set to true. The status panels therefore show this cell whichever way the focus change
    // is reported.
    void select(int col, int row)
    {
        sheet().FocusCell(col, row, true);
        bool can = true;
        form->QelSpreadGrid1SelectCell(nullptr, col, row, can);
    }

    // The members are destroyed in reverse order, so the window goes before dialogs and dir. The
    // window can keep using the fake dialogs for its whole life.
    QTemporaryDir dir;
    QString saved;
    TInputDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

// ---------------------------------------------------------------------------
// Cell name

TEST_F(CommandsTest, CellNameAsksAndNamesTheCurrentCell)
{
    // Column 2, row 3 is reported as B3 in the A1 style.
    select(2, 3);
    dialogs.Answers = {QStringLiteral("Rate")};
    form->SetCellName->click();
    EXPECT_EQ(dialogs.Caption, QStringLiteral("Cell name"));
    EXPECT_EQ(dialogs.Prompt, QStringLiteral("Name:"));
    // The cell had no name yet, so the dialog is opened with an empty value.
    EXPECT_EQ(dialogs.Initial, QString());
    EXPECT_EQ(sheet().CellName(2, 3), QStringLiteral("Rate"));
    // Panel 0 shows the reference followed by the name in brackets.
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B3 [Rate]"));

    // The name is usable in formulas at once and offered again as the initial value.
    sheet().SetCells(2, 3, QStringLiteral("4"));
    // With Rate holding 4, the formula gives 4 * 2 = 8, displayed as "8.00". The new name resolves
    // with no further step.
    sheet().SetCells(3, 3, QStringLiteral("=Rate*2"));
    EXPECT_EQ(shown(sheet(), 3, 3), QStringLiteral("8.00"));
    dialogs.Answers = {QStringLiteral("Speed")};
    // The handler is called directly here; it takes the same path as the button click above.
    form->SetCellNameClick();
    // A second naming offers the cell's current name as the starting value.
    EXPECT_EQ(dialogs.Initial, QStringLiteral("Rate"));
    EXPECT_EQ(sheet().CellName(2, 3), QStringLiteral("Speed"));
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B3 [Speed]"));
}

TEST_F(CommandsTest, CellNameCancelledOrRefusedChangesNothing)
{
    // B2 is given a name first, so every later refusal can be checked against it.
    select(2, 2);
    dialogs.Answers = {QStringLiteral("Old")};
    form->SetCellNameClick();
    ASSERT_EQ(sheet().CellName(2, 2), QStringLiteral("Old"));
    // Cancelled.
    dialogs.Answers = {QString()};
    // The empty answer queued here is the cancel, which changes neither the name nor the error
    // panel.
    form->SetCellNameClick();
    EXPECT_EQ(sheet().CellName(2, 2), QStringLiteral("Old"));
    EXPECT_EQ(form->StatusText(1), QString());
    // Names the list refuses: a cell reference, a leading digit, blank.
    for (const QString& bad : {QStringLiteral("A1"), QStringLiteral("1st"), QStringLiteral(" ")}) {
        // For each refused name, the old name must remain, panel 1 must report the refusal, and
        // panel 0 must keep showing the old name.
        SCOPED_TRACE(bad.toStdString());
        dialogs.Answers = {bad};
        form->SetCellNameClick();
        EXPECT_EQ(sheet().CellName(2, 2), QStringLiteral("Old"));
        EXPECT_TRUE(form->StatusText(1).contains(QStringLiteral("Invalid cell name")));
        EXPECT_EQ(form->StatusText(0), QStringLiteral("B2 [Old]"));
    }
}

// ---------------------------------------------------------------------------
// Insert sum

TEST_F(CommandsTest, InsertSumWritesASumBelowEachSelectedColumn)
{
    // Each case gives a reference mode and the exact formula text expected in B6 and C6.
    struct Case {
        TCellNameMode mode;
        QString b6, c6;
    };
    // The same block is written in both modes. In RC style the row comes first, so B2:B5 becomes
    // R2C2:R5C2.
    for (const Case& c :
         {Case{nmA1, QStringLiteral("=SUM(B2:B5)"), QStringLiteral("=SUM(C2:C5)")},
          Case{nmRC, QStringLiteral("=SUM(R2C2:R5C2)"), QStringLiteral("=SUM(R2C3:R5C3)")}}) {
        SCOPED_TRACE(c.b6.toStdString());
        // The sheet is cleared at the start of each case, so the first case's sums do not reach
        // the second.
        sheet().ClearNormalCells();
        // The RC check box sets the reference style used for the formula text that is written.
        form->NameMode->setChecked(c.mode == nmRC);
        for (int r = 2; r <= 5; ++r) {
            sheet().SetCells(2, r, QString::number(r));       // 2+3+4+5 = 14
            sheet().SetCells(3, r, QString::number(r * 10));  // 140
        }
        // B6 holds text beforehand to show that the sum overwrites the cell below the block. D6
        // lies outside the selected columns and must be left alone.
        sheet().SetCells(2, 6, QStringLiteral("old"));
        sheet().SetCells(4, 6, QStringLiteral("untouched"));
        // The selection is B2:C5, so one sum goes into row 6 under each of the two columns.
        sheet().SetSelection(rect(2, 2, 3, 5));
        form->SumButton->click();
        EXPECT_EQ(sheet().Cells(2, 6), c.b6);
        EXPECT_EQ(sheet().Cells(3, 6), c.c6);
        EXPECT_EQ(shown(sheet(), 2, 6), QStringLiteral("14.00"));
        EXPECT_EQ(shown(sheet(), 3, 6), QStringLiteral("140.00"));
        EXPECT_EQ(sheet().Cells(4, 6), QStringLiteral("untouched"));
        // Only the single row under the selection is written; row 7 stays empty.
        EXPECT_EQ(sheet().Cells(2, 7), QString());
    }
}

// Rows are numbered from 0, so the last row is RowCount - 1. A sum under it needs a new row, which
// gets the index that RowCount had before.
TEST_F(CommandsTest, InsertSumOnTheLastRowGrowsTheSheet)
{
    const int rows = sheet().RowCount();
    const int last = rows - 1;
    sheet().SetCells(2, last - 1, QStringLiteral("1.5"));
    sheet().SetCells(2, last, QStringLiteral("2"));
    sheet().SetSelection(rect(2, last - 1, 2, last));
    form->SumButtonClick();
    ASSERT_EQ(sheet().RowCount(), rows + 1);
    // For a selection ending on the last row, the references name those same row numbers. Its
    // value is 1.5 + 2 = 3.5, displayed as "3.50".
    EXPECT_EQ(sheet().Cells(2, rows), QStringLiteral("=SUM(B%1:B%2)").arg(last - 1).arg(last));
    EXPECT_EQ(shown(sheet(), 2, rows), QStringLiteral("3.50"));
    // The data above is kept.
    EXPECT_EQ(sheet().Cells(2, last), QStringLiteral("2"));
}

// The sum command writes two cells but must be undone and redone as one step.
TEST_F(CommandsTest, InsertSumIsOneUndoStep)
{
    sheet().SetCells(2, 2, QStringLiteral("7"));
    sheet().SetCells(3, 2, QStringLiteral("8"));
    sheet().SetCells(2, 3, QStringLiteral("before"));
    sheet().SetSelection(rect(2, 2, 3, 2));
    form->SumButtonClick();
    // Undo becomes available only after the sum is written.
    ASSERT_TRUE(form->Undo1->isEnabled());
    form->Undo1->trigger();
    EXPECT_EQ(sheet().Cells(2, 3), QStringLiteral("before"));
    EXPECT_EQ(sheet().Cells(3, 3), QString());
    // One undo restores both B3 ("before") and C3 (empty), and leaves nothing more to undo.
    EXPECT_FALSE(form->Undo1->isEnabled());
    form->Redo1->trigger();
    // The selection was the single row 2, so each sum covers just that row, for example B2:B2. C3
    // then shows 8.
    EXPECT_EQ(sheet().Cells(2, 3), QStringLiteral("=SUM(B2:B2)"));
    EXPECT_EQ(shown(sheet(), 3, 3), QStringLiteral("8.00"));
}

// ---------------------------------------------------------------------------
// Demonstrations of the main sheet

TEST_F(CommandsTest, NameDemoUsesNamesAndRcReferences)
{
    // A cell far from the demo's area is filled first, to prove the demonstration clears the sheet
    // before writing.
    sheet().SetCells(9, 9, QStringLiteral("gone"));
    form->NameDemo->click();
    // The demonstration switches the sheet to RC references, and the check box follows.
    EXPECT_TRUE(form->NameMode->isChecked());
    EXPECT_EQ(sheet().CellNameMode(), nmRC);
    EXPECT_EQ(sheet().Cells(9, 9), QString());
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Price"));
    EXPECT_EQ(sheet().Cells(1, 2), QStringLiteral("Tax"));
    EXPECT_EQ(sheet().Cells(2, 1), QStringLiteral("100.00"));
    EXPECT_EQ(sheet().Cells(3, 2), QStringLiteral("15.00"));
    // Column A holds the labels, while the names are stored in capitals. The formula gives 100 +
    // 100 * 15 / 100 = 115.
    EXPECT_EQ(sheet().Cells(2, 3), QStringLiteral("=PRICE+(PRICE*TAX/100)"));
    EXPECT_EQ(shown(sheet(), 2, 3), QStringLiteral("115.00"));
    EXPECT_EQ(shown(sheet(), 3, 3), QStringLiteral("115.00"));

    // Panel 0 shows the same cell's reference in the current style: R1C2 in RC mode, B1 after
    // switching back.
    select(2, 1);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("R1C2 [PRICE]"));
    form->NameMode->setChecked(false);
    select(2, 1);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B1 [PRICE]"));

    // A second run gives the same sheet.
    form->SpeedButton5Click();
    // Running the demonstration again through its handler rebuilds the same values and names
    // rather than adding to them.
    EXPECT_EQ(shown(sheet(), 2, 3), QStringLiteral("115.00"));
    EXPECT_EQ(sheet().CellName(2, 2), QStringLiteral("TAX"));
}

// The demonstration leaves RC mode, automatic recalculation and automatic headers on, and 102
// rows. That is rows 0 to 101, with headings in row 1 and data in rows 2 to 101.
TEST_F(CommandsTest, RangeDemoFillsOneHundredRowsOfRangeFormulas)
{
    form->RangeDemo->click();
    EXPECT_TRUE(form->NameMode->isChecked());
    EXPECT_EQ(sheet().CellNameMode(), nmRC);
    EXPECT_TRUE(sheet().AutoRecalc());
    EXPECT_TRUE(sheet().AutoHeaders());
    ASSERT_EQ(sheet().RowCount(), 102);
    const QStringList headings = {QStringLiteral("SUM"), QStringLiteral("AVERAGE"),
                                  QStringLiteral("MIN"), QStringLiteral("MAX"),
                                  QStringLiteral("STDEV")};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(sheet().Cells(c + 2, 1), headings[c]);
    // The inserted row moved every formula down; each still covers its own row to the last.
    EXPECT_EQ(sheet().Cells(2, 2), QStringLiteral("=SUM(R2C1:R101C1)"));
    // The STDEV column is the sixth, and its formula on row 100 covers the two remaining values,
    // rows 100 and 101.
    EXPECT_EQ(sheet().Cells(6, 100), QStringLiteral("=STDEV(R100C1:R101C1)"));
    // Row r holds r - 1 in column A. Its formulas cover A r down to A101, that is, the numbers
    // from r - 1 to 100. For r = 2 this gives 100 numbers, a sum of 5050 and a mean of 50.50.
    for (int r = 2; r <= 101; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(sheet().Cells(1, r), QString::number(r - 1));
        // The numbers r-1 .. 100.
        const int lo = r - 1;
        const int n = 100 - lo + 1;
        // This is the sum of an arithmetic run, (first + last) * count / 2. For r = 51, lo is 50
        // and n is 51, so the sum is 150 * 51 / 2 = 3825.
        const double sum = (lo + 100) * n / 2.0;
        const double mean = sum / n;
        EXPECT_EQ(shown(sheet(), 2, r), QString::asprintf("%.2f", sum));
        EXPECT_EQ(shown(sheet(), 3, r), QString::asprintf("%.2f", mean));
        EXPECT_EQ(shown(sheet(), 4, r), QString::asprintf("%.2f", double(lo)));
        EXPECT_EQ(shown(sheet(), 5, r), QStringLiteral("100.00"));
        // On row 101 only one number remains, and the sample deviation is not checked there.
        if (n > 1) {
            // Sample standard deviation of n consecutive integers.
            const double sd = std::sqrt(n * (n + 1) / 12.0);
            EXPECT_EQ(shown(sheet(), 6, r), QString::asprintf("%.2f", sd));
        }
    }
    // No STDEV formula is written on the last row, where a single value is left.
    EXPECT_EQ(sheet().Cells(6, 101), QString());
}

// ---------------------------------------------------------------------------
// Inter-grid, library and string pages

TEST_F(CommandsTest, InterGridDemoSumsAcrossTheBoundSheets)
{
    // Choosing the second sheet tab must switch the notebook to its page 1 before the
    // demonstration runs.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->TabSet1->setCurrentIndex(1);
    ASSERT_EQ(form->Notebook1->currentIndex(), 1);
    // The demonstration brings the notebook back to page 0 without moving the tab set.
    form->Button3->click();
    EXPECT_EQ(form->Notebook1->currentIndex(), 0);
    EXPECT_EQ(form->TabSet1->currentIndex(), 1);  // the tab set keeps its tab
    TQelSpreadGrid& s1 = *form->SpreadSheet1;
    TQelSpreadGrid& s2 = *form->SpreadSheet2;
    // Row 4 holds each sheet's own sum, row 5 the other sheet's sum, and row 6 their total. Sheet
    // 1 shows 6 + 15 = 21, and sheet 2 shows 15 + 6 = 21.
    EXPECT_EQ(shown(s1, 2, 4), QStringLiteral("6.00"));
    EXPECT_EQ(shown(s1, 2, 5), QStringLiteral("15.00"));
    EXPECT_EQ(shown(s1, 2, 6), QStringLiteral("21.00"));
    EXPECT_EQ(shown(s2, 2, 4), QStringLiteral("15.00"));
    EXPECT_EQ(shown(s2, 2, 5), QStringLiteral("6.00"));
    EXPECT_EQ(shown(s2, 2, 6), QStringLiteral("21.00"));
    EXPECT_EQ(s1.Cells(1, 5), QStringLiteral("Sum of sheet 2"));
    EXPECT_EQ(s2.Cells(1, 5), QStringLiteral("Sum of sheet 1"));

    // A change on one sheet reaches the other's sums.
    s2.SetCells(1, 1, QStringLiteral("10"));
    // After the edit on sheet 2, sheet 1's figure for sheet 2 rises by 6, from 15 to 21, and its
    // total rises from 21 to 27. Recalculation crosses the binder with no further call.
    EXPECT_EQ(shown(s1, 2, 5), QStringLiteral("21.00"));
    EXPECT_EQ(shown(s1, 2, 6), QStringLiteral("27.00"));
}

TEST_F(CommandsTest, LibraryDemoComputesThroughTheBoundLibraries)
{
    form->Button1->click();
    TQelSpreadGrid& g = *form->LibGrid;
    struct Case {
        int col, row;
        QString text;
    };
    // The expected values are computed here the same way the functions are meant to compute them.
    // The harmonic mean of 5, 23, 11 and 7 is 4 divided by the sum of their reciprocals. CTERM for
    // 100 growing to 150 at 5% is ln 1.5 / ln 1.05, about 8.31.
    const Case cases[] = {
        {1, 1, QStringLiteral("Misc. lib")},
        {2, 1, QStringLiteral("Zuv Functions")},
        {3, 1, QStringLiteral("Zuv Constants")},
        {4, 1, QStringLiteral("Finance")},
        {1, 7,
         QString::asprintf("%.2f", 4 / (1 / 5.0 + 1 / 23.0 + 1 / 11.0 + 1 / 7.0))},  // HARMEAN
        {1, 9, QString::asprintf("%.2f", std::pow(5.0 * 23 * 11 * 7, 0.25))},        // GEOMEAN
        {2, 5, QStringLiteral("3.00")},                                              // GCD(24,15)
        {2, 7, QStringLiteral("120.00")},                                            // LCM(24,15)
        {2, 11, QString::asprintf("%.2f", std::tgamma(0.75))},                       // GAMMA
        {3, 3, QString::asprintf("%.2f", std::sqrt(3.0))},
        {3, 5, QString::asprintf("%.2f", std::sqrt(M_PI))},
        {3, 7, QString::asprintf("%.2f", 1 / M_PI)},
        {4, 3, QString::asprintf("%.2f", std::log(150.0 / 100) / std::log(1.05))},  // CTERM
        {4, 9, QStringLiteral("Forced error")},
        {4, 10, QStringLiteral("=ErF(1)")},  // no library has it: shown as its formula
    };
    // Each case compares the displayed text, so numbers are checked after rounding to two
    // decimals.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(shown(g, c.col, c.row), c.text);
    }
    // Every other formula has a value.
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 11; ++row)
            if (TQelSpreadGrid::IsFormula(g.Cells(col, row))) {
                // Of all formulas in columns 1 to 4 and rows 1 to 11, only D10 may be in error.
                EXPECT_EQ(g.HasError(col, row), col == 4 && row == 10) << col << "," << row;
            }
    // C8 is left empty by the demonstration.
    EXPECT_EQ(g.Cells(3, 8), QString());
}

TEST_F(CommandsTest, StringDemoFillsTheTextFunctionsAndFollowsEdits)
{
    form->Button2->click();
    TQelSpreadGrid& g = *form->StringGrid;
    // Row 1's heading holds a CR LF break, and its row height is 40.
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("Type text\r\nin this column"));
    EXPECT_EQ(g.RowHeights(1), 40);
    EXPECT_EQ(g.Cells(5, 1), QStringLiteral("Reverse"));
    // Row 24 is the last filled row. Columns B to E hold the length, lower case, upper case and
    // reversal of the text in column A, as the values displayed on rows 2 to 6 show.
    EXPECT_EQ(g.Cells(2, 24), QStringLiteral("=LEN(A24)"));
    EXPECT_EQ(g.Cells(5, 24), QStringLiteral("=REVERSE(A24)"));
    EXPECT_EQ(shown(g, 2, 2), QStringLiteral("3"));
    EXPECT_EQ(shown(g, 3, 2), QStringLiteral("bmw"));
    EXPECT_EQ(shown(g, 4, 3), QStringLiteral("AUDI"));
    EXPECT_EQ(shown(g, 5, 6), QStringLiteral("sedecreM"));

    // Typing into column A updates its row.
    auto* view = form->StringGridView;
    // The window must be shown and active on the string page, or the typed keys would not reach
    // the grid's view.
    form->PageControl1->setCurrentWidget(form->TabSheet4);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    view->setFocus();
    // The text is typed into A7, a row below the heading, which is editable.
    g.FocusCell(1, 7, true);
    // The first printable key opens the cell editor. The remaining letters go to that editor, and
    // Return commits them.
    QTest::keyClicks(view, QStringLiteral("O"));
    QApplication::processEvents();
    QWidget* editor = view->ActiveEditor();
    // If no editor opened, the keys that follow would have nowhere to go.
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("pel"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The committed text is recalculated along its row: length 4, lower case, upper case and
    // reversed.
    EXPECT_EQ(g.Cells(1, 7), QStringLiteral("Opel"));
    EXPECT_EQ(shown(g, 2, 7), QStringLiteral("4"));
    EXPECT_EQ(shown(g, 3, 7), QStringLiteral("opel"));
    EXPECT_EQ(shown(g, 4, 7), QStringLiteral("OPEL"));
    EXPECT_EQ(shown(g, 5, 7), QStringLiteral("lepO"));
}

TEST_F(CommandsTest, StringPageEditsOnlyColumnABelowTheHeading)
{
    struct Case {
        int col, row;
        bool editable;
    };
    for (const Case& c : {Case{1, 2, true}, Case{1, 24, true}, Case{1, 1, false}, Case{2, 2, false},
                          Case{5, 7, false}, Case{0, 3, false}}) {
        // The flag starts at the opposite of the expected answer, so the test catches a handler
        // that leaves it untouched. This handler takes the row before the column.
        bool can = !c.editable;
        // Only column A (column 1) from row 2 downward is editable. The heading row, the formula
        // columns and column 0 are refused.
        form->StringGridCanEditCell(nullptr, c.row, c.col, can);
        EXPECT_EQ(can, c.editable) << c.col << "," << c.row;
    }
}

TEST_F(CommandsTest, PageHooksBoldTheHeadingRowAndClearTheErrorLine)
{
    for (int row : {1, 2, 5}) {
        TBrush brush;
        TFont font;
        // The colour hook also takes the row before the column. Only row 1 gets the bold font.
        form->LibGridGetCellColor(nullptr, row, 2, TGridDrawState{}, brush, font);
        EXPECT_EQ(font.Style().Contains(fsBold), row == 1) << row;
    }
    // A formula error of the main sheet shows in panel 1; validating on a page clears it.
    sheet().SetCells(2, 2, QStringLiteral("=1/0"));
    // Dividing by zero on the main sheet puts a non-empty error text into panel 1.
    const QString error = form->StatusText(1);
    EXPECT_FALSE(error.isEmpty());
    QString value = QStringLiteral("x");
    bool valid = true;
    // Validating a cell on the library page clears panel 1 and leaves both the value and the
    // validity flag as they were.
    form->LibGridCellValidate(nullptr, 1, 2, value, valid);
    EXPECT_EQ(form->StatusText(1), QString());
    EXPECT_EQ(value, QStringLiteral("x"));
    EXPECT_TRUE(valid);
}

TEST_F(CommandsTest, LibrariesAndBindersAreWiredAsLaidOut)
{
    // LibBinder1 holds three libraries in this order, and LibBinder2 holds only the string
    // library.
    ASSERT_EQ(form->LibBinder1.Libs().Count(), 3);
    EXPECT_EQ(form->LibBinder1.Libs().Items(0)->MathLib(), &form->MiscMathLib1);
    EXPECT_EQ(form->LibBinder1.Libs().Items(1)->MathLib(), &form->FinanceMathLib1);
    EXPECT_EQ(form->LibBinder1.Libs().Items(2)->MathLib(), &form->ZuvMathsLib1);
    ASSERT_EQ(form->LibBinder2.Libs().Count(), 1);
    EXPECT_EQ(form->LibBinder2.Libs().Items(0)->MathLib(), &form->StringMathLib1);
    // The grid binder joins the two inter-grid sheets under the names Sheet1 and Sheet2. These
    // names are how each sheet's formulas can refer to the other.
    ASSERT_EQ(form->GridBinder1.Grids().Count(), 2);
    EXPECT_EQ(form->GridBinder1.Grids().Items(0)->Name(), QStringLiteral("Sheet1"));
    EXPECT_EQ(form->GridBinder1.Grids().Items(0)->Grid(), form->SpreadSheet1.get());
    EXPECT_EQ(form->GridBinder1.Grids().Items(1)->Name(), QStringLiteral("Sheet2"));
    EXPECT_EQ(form->GridBinder1.Grids().Items(1)->Grid(), form->SpreadSheet2.get());

    struct Case {
        TQelSpreadGrid* grid;
        TGridBinder* binder;
        TLibBinder* libs;
    };
    // Each grid's binder and library set, nullptr meaning none. Only Sheet2 has both. The main
    // sheet has neither.
    for (const Case& c : {Case{form->QelSpreadGrid1.get(), nullptr, nullptr},
                          Case{form->SpreadSheet1.get(), &form->GridBinder1, nullptr},
                          Case{form->SpreadSheet2.get(), &form->GridBinder1, &form->LibBinder1},
                          Case{form->LibGrid.get(), nullptr, &form->LibBinder1},
                          Case{form->StringGrid.get(), nullptr, &form->LibBinder2}}) {
        EXPECT_EQ(c.grid->Binder(), c.binder);
        EXPECT_EQ(c.grid->Libs(), c.libs);
    }
    // The main sheet has no library: a library function is an error there.
    sheet().SetCells(2, 2, QStringLiteral("=HARMEAN(1,2)"));
    // HARMEAN, which the library page computes, counts as an error on a sheet without a library
    // set.
    EXPECT_TRUE(sheet().HasError(2, 2));
}

// ---------------------------------------------------------------------------
// The pages as painted after their demonstrations

// Dark (text) pixels of a cell of a grid as its window paints it.
int darkPixels(TQelGridWidget* view, TQelSpreadGrid& g, int col, int row)
{
    // The cell rectangle is used directly as pixel coordinates of the viewport image. It is shrunk
    // by 2 pixels on each side so the cell's border lines are not counted, and it is clipped to
    // the image. A pixel counts as dark when its grey value is below 100.
    const QImage img = view->viewport()->grab().toImage();
    const TRect r = g.CellRect(col, row);
    int dark = 0;
    for (int y = r.Top + 2; y < r.Bottom - 2 && y < img.height(); ++y)
        for (int x = r.Left + 2; x < r.Right - 2 && x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 100;
    return dark;
}

int darkPixels(QWidget* w)
{
    // Counts dark pixels, with the same grey threshold, over the whole widget.
    const QImage img = w->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 100;
    return dark;
}

TEST_F(CommandsTest, EachPageShowsItsDemonstrationsResults)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    struct Case {
        QWidget* page;
        QAbstractButton* button;
        TQelGridWidget* view;
        TQelSpreadGrid* grid;
        int col, row;  // a result cell
        int emptyCol;  // an empty cell of the same row
    };
    // Each case gives a page, its demonstration button, the view and grid, a cell the
    // demonstration fills, and a column left empty on the same row. The cases run in order on one
    // window, so each result cell must still be blank when its turn comes.
    const Case cases[] = {
        {form->TabSheet1, form->NameDemo, form->QelSpreadGrid1View, form->QelSpreadGrid1.get(), 2,
         3, 6},
        {form->TabSheet1, form->RangeDemo, form->QelSpreadGrid1View, form->QelSpreadGrid1.get(), 6,
         2, 8},
        {form->TabSheet2, form->Button3, form->SpreadSheet1View, form->SpreadSheet1.get(), 2, 6, 4},
        {form->TabSheet3, form->Button1, form->LibGridView, form->LibGrid.get(), 2, 5, 6},
        {form->TabSheet4, form->Button2, form->StringGridView, form->StringGrid.get(), 5, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        form->PageControl1->setCurrentWidget(c.page);
        EXPECT_EQ(darkPixels(c.view, *c.grid, c.col, c.row), 0);
        c.button->click();
        // Pending events are processed before the view is grabbed, so the demonstration's results
        // are painted.
        QApplication::processEvents();
        // More than 8 dark pixels in the result cell means text was drawn there. The empty cell
        // staying at 0 shows the text did not spill over.
        EXPECT_GT(darkPixels(c.view, *c.grid, c.col, c.row), 8);
        EXPECT_EQ(darkPixels(c.view, *c.grid, c.emptyCol, c.row), 0);
    }
    // The status bar names the cell picked after the name demonstration.
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    form->SpeedButton5Click();
    // The panel is blanked first to give a baseline count of dark pixels.
    form->SetStatusText(0, QString());
    const int blank = darkPixels(form->StatusPanel0);
    select(2, 1);
    ASSERT_EQ(form->StatusText(0), QStringLiteral("R1C2 [PRICE]"));
    // At least 20 more dark pixels than the blank panel means the reference and name were painted.
    EXPECT_GT(darkPixels(form->StatusPanel0), blank + 20);
}

TEST_F(CommandsTest, RunDemoByNameShowsItsPage)
{
    struct Case {
        QString name;
        QWidget* page;
        TQelSpreadGrid* grid;
        int col, row;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("name"), form->TabSheet1, form->QelSpreadGrid1.get(), 2, 3,
         QStringLiteral("115.00")},
        {QStringLiteral("range"), form->TabSheet1, form->QelSpreadGrid1.get(), 2, 2,
         QStringLiteral("5050.00")},
        {QStringLiteral("InterGrid"), form->TabSheet2, form->SpreadSheet1.get(), 2, 6,
         QStringLiteral("21.00")},
        {QStringLiteral("library"), form->TabSheet3, form->LibGrid.get(), 2, 5,
         QStringLiteral("3.00")},
        {QStringLiteral("string"), form->TabSheet4, form->StringGrid.get(), 3, 2,
         QStringLiteral("bmw")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Starting each case from page 0 lets the test see that the demonstration switched to its
        // own page.
        form->PageControl1->setCurrentIndex(0);
        ASSERT_TRUE(form->RunDemo(c.name));
        EXPECT_EQ(form->PageControl1->currentWidget(), c.page);
        // The range demonstration's B2 is the sum of 1 to 100, which is 5050.
        EXPECT_EQ(shown(*c.grid, c.col, c.row), c.text);
        EXPECT_FALSE(form->StatusText(0).isEmpty());
    }
    // An unknown name or an empty name runs nothing and returns false.
    EXPECT_FALSE(form->RunDemo(QStringLiteral("nothing")));
    EXPECT_FALSE(form->RunDemo(QString()));
}

// ---------------------------------------------------------------------------
// Help and about

// The lines of a fixture file under tests/data (a final line break ends the last line).
QStringList FixtureLines(const QString& name)
{
    // ZELK_TEST_DATA_DIR is a string literal that is joined to the "/" at compile time. A missing
    // file is a non-fatal failure that returns an empty list, so the caller's size checks fail
    // next.
    QFile f(QStringLiteral(ZELK_TEST_DATA_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no fixture " << name.toStdString();
        return {};
    }
    // The text is split on LF only. For example, "a\nb\n" splits into "a", "b" and "", and the
    // final empty entry is dropped.
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The help text shown: its prose as written (trailing spaces included), then the
// function blocks; help/prose.txt and help/entries.txt hold the texts to show.
void ExpectHelpText(const QStringList& lines)
{
    // The first 18 lines must match the prose file exactly, trailing spaces included. Each line of
    // the entries file may appear anywhere after that.
    const QStringList prose = FixtureLines(QStringLiteral("help/prose.txt"));
    ASSERT_EQ(prose.size(), 18);
    ASSERT_GT(lines.size(), prose.size());
    EXPECT_EQ(lines.mid(0, prose.size()), prose);
    const QStringList entries = FixtureLines(QStringLiteral("help/entries.txt"));
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& e : entries)
        EXPECT_TRUE(lines.contains(e)) << e.toStdString();
}

TEST(HelpWindow, TextHeadingsAndSignaturesVerbatim)
{
    const QStringList lines = THelp::HelpLines();
    ExpectHelpText(lines);
    // Nine blocks separated by single empty lines.
    EXPECT_EQ(lines.count(QString()), 8);
    // Eight empty lines in all, and never two in a row.
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i].isEmpty() && lines[i - 1].isEmpty()) << i;

    // The headings, including their trailing spaces, and the signatures are compared verbatim,
    // with spelling and parentheses exactly as written here.
    const std::vector<std::pair<QString, QStringList>> blocks = {
        {QStringLiteral("Single parameter functions :"),
         {"ABS(parameter)",      "ROUND(parameter)",
          "TRUNC(parameter)",    "CEILING(parameter; significance)",
          "FRAC(parameter)",     "FACT(parameter)",
          "INT(parameter)",      "SIN(parameter)",
          "COS(parameter)",      "TAN(parameter)",
          "COTAN(parameter)",    "SINH(parameter)",
          "COSH(parameter)",     "TANH(parameter)",
          "COTANH(parameter)",   "ASIN(parameter)",
          "ACOS(parameter)",     "ATAN(parameter)",
          "ACOTAN(parameter)",   "LN(parameter)",
          "LOG2(parameter)",     "LOG10(parameter)",
          "EXP(parameter)",      "RAND(parameter)",
          "RADIANS(parameter)",  "DEGREES(parameter)",
          "SQR(parameter)",      "SQRT(parameter)",
          "CUBE(parameter)",     "CHS(parameter)",
          "POWER(parameter,exp)"}},
        {QStringLiteral("Multi parameter functions :"),
         {"LT(param1;param2)", "ST(param1;param2)", "EQ(param1;param2)"}},
        {QStringLiteral("Cell range functions : "),
         {"SUM(range)", "PRODUCT(rangfe)", "AVERAGE(range)", "MIN(range)", "MAX(range)",
          "COUNT(range)", "COUNTA(range)", "COUNTIF(range;condition)", "STDEV(range)",
          "STDEVP(range)", "DEVSQ(range)", "VAR(range)"}},
        {QStringLiteral("Date & Time functions : "),
         {"HOUR(parameter)", "SECOND(parameter)", "DAY(parameter)", "MONTH(parameter)",
          "YEAR(parameter)", "WEEKDAY(parameter)", "TODAY", "NOW"}},
        {QStringLiteral("Logical functions :"),
         {"AND(parameters)", "OR((parameters)", "NAND(parameters)", "NOR((parameters)",
          "XOR((parameters)", "NOT(parameter)", "TRUE", "FALSE"}},
        {QStringLiteral("String functions :"),
         {"LEN(parameter)", "LOWER(parameter)", "UPPER(parameter)", "CONCATENATE(parameter list)",
          "SUBSTITUTE(param text; param oldtext; param new text)", "LEFT(param string;len integer)",
          "RIGHT(param string;len integer)", "MID(param string; pos; len: integer)", "TRIM(param)",
          "SEARCH(find text; text)", "LOOKUP(param; range1, range2)", "MATCH(lookup; range)",
          "INDEX(range; val1, val2)"}},
    };
    // Each heading starts a block after the prose; its entries follow in order, each
    // "signature : description", possibly wrapped onto one more line.
    int i = lines.indexOf(QStringLiteral("Single parameter functions :"));
    // The first function heading must be at index 19, after the 18 prose lines and the one line
    // that follows them.
    ASSERT_EQ(i, 19);
    for (const auto& [heading, signatures] : blocks) {
        SCOPED_TRACE(heading.toStdString());
        ASSERT_LT(i, lines.size());
        ASSERT_EQ(lines[i], heading);
        ++i;
        for (const QString& sig : signatures) {
            ASSERT_LT(i, lines.size());
            // An entry line must begin with its signature followed by " : ". This is also how the
            // next step tells an entry from a wrapped line.
            ASSERT_TRUE(lines[i].startsWith(sig + QStringLiteral(" : "))) << lines[i].toStdString();
            ++i;
            // A continuation line carries no signature of its own.
            if (i < lines.size() && !lines[i].isEmpty() &&
                !lines[i].contains(QStringLiteral(" : ")))
                ++i;
        }
        // Blocks are separated by one empty line. The last block may end the text with no empty
        // line after it.
        if (i < lines.size()) {
            ASSERT_EQ(lines[i], QString());
            ++i;
        }
    }
    // Nothing may follow the last block.
    EXPECT_EQ(i, lines.size());

    // The LOOKUP entry wraps: its first line ends in a space, and its description continues on the
    // next line.
    const int lookup = lines.indexOf(QStringLiteral(
        "LOOKUP(param; range1, range2) : returns the value of the element in range2 "));
    ASSERT_GT(lookup, 0);
    EXPECT_EQ(lines[lookup + 1],
              QStringLiteral("that has the index of the matching element in range1 for param"));
}

TEST_F(CommandsTest, HelpWindowIsOneReadOnlyNonModalWindow)
{
    // The window is given these two windows in place of its own, so the test can inspect them.
    THelp help;
    TAbout about;
    form->SetHelpWindows(&help, &about);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("TQelSpreadGrid Help"));
    // The help is a tool window and stays hidden until it is asked for.
    EXPECT_TRUE(help.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(help.isVisible());
    form->SpeedButton4->click();
    EXPECT_TRUE(help.isVisible());
    EXPECT_FALSE(help.isModal());
    // No modal widget is active after showing the help, so the main window still takes input.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    form->Functions1->trigger();  // again, from the menu: the same window
    EXPECT_TRUE(help.isVisible());
    // Asking for the help a second time shows the same window rather than creating another.
    EXPECT_EQ(QApplication::topLevelWidgets().count(&help), 1);
    const QString shown = help.Memo1->toPlainText();
    ExpectHelpText(shown.split(u'\n'));

    // Typing changes nothing.
    help.Memo1->setFocus();
    QTest::keyClicks(help.Memo1, QStringLiteral("xyz"));
    QTest::keyClick(help.Memo1, Qt::Key_Delete);
    EXPECT_TRUE(help.Memo1->isReadOnly());
    EXPECT_EQ(help.Memo1->toPlainText(), shown);
    // The memo is read-only, so the keys leave the text unchanged. Its base colour is yellow.
    EXPECT_EQ(help.Memo1->palette().color(QPalette::Base), QColor(Qt::yellow));

    // Closing only hides; the main window stays usable.
    help.close();
    // Closing only hides the help, so the same handler can show it again.
    EXPECT_FALSE(help.isVisible());
    form->SpeedButton4Click();
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CommandsTest, AboutWindowShowsItsLinesAndOpensAddresses)
{
    THelp help;
    TAbout about;
    QList<QUrl> opened;
    // The address opener is replaced by one that records each address and reports success, so the
    // test opens nothing outside itself.
    about.OpenUrl = [&opened](const QUrl& u) {
        opened.append(u);
        return true;
    };
    form->SetHelpWindows(&help, &about);
    form->About2->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_FALSE(about.isModal());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("TQelSpreadGrid Demo"));
    EXPECT_EQ(about.Label1->text(), QStringLiteral("TQelSpreadGrid v2.3 demo"));
    for (QLabel* l : {about.Label1, about.Label2, about.Label3})
        EXPECT_TRUE(l->font().bold()) << l->objectName().toStdString();
    for (QLabel* l : {about.Label4, about.Label5}) {
        EXPECT_TRUE(l->font().underline());
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(about.Button1->text(), QStringLiteral("OK"));
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::white));

    // The logo: 201 x 30, drawn (several colours), in the window.
    const QImage logo = TAbout::Logo().toImage();
    // The logo is 201 by 30, and the image control has the same size.
    EXPECT_EQ(logo.size(), QSize(201, 30));
    std::set<QRgb> colours;
    // Sampling every third pixel gives 67 by 10, or 670 points. More than 5 distinct colours shows
    // a real drawing rather than a flat fill.
    for (int y = 0; y < logo.height(); y += 3)
        for (int x = 0; x < logo.width(); x += 3)
            colours.insert(logo.pixel(x, y));
    EXPECT_GT(colours.size(), 5u);
    EXPECT_EQ(about.Image1->size(), QSize(201, 30));

    // The client area is 299 x 205, and every line fits in it whole.
    EXPECT_EQ(about.size(), QSize(TAbout::kClientWidth, TAbout::kClientHeight));
    // The window's size equals both its named constants and the literal 299 by 205.
    EXPECT_EQ(about.size(), QSize(299, 205));
    // Every control must lie wholly inside the window and be at least as large as its minimum size
    // hint.
    for (QWidget* w :
         std::initializer_list<QWidget*>{about.Image1, about.Label1, about.Label2, about.Label4,
                                         about.Label3, about.Label5, about.Button1}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(about.rect().contains(w->geometry()));
        // A label without word wrap must be as wide as its text needs. A wrapping label must be as
        // tall as its text needs at its current width.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) {
            EXPECT_GE(w->width(), w->sizeHint().width());
        } else if (l) {
            EXPECT_GE(w->height(), l->heightForWidth(w->width()));
        }
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
    }

    // The labels open their own addresses; the window stays.
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    // Clicking each address label hands that label's own text to the opener, in click order, and
    // the window stays open.
    QTest::mouseClick(about.Label5, Qt::LeftButton);
    // help/about_addresses.txt: the two addresses the window shows and opens.
    const QStringList addresses = FixtureLines(QStringLiteral("help/about_addresses.txt"));
    // The fixture's two lines must match both the labels' text and the addresses opened.
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_EQ(about.Label4->text(), addresses[0]);
    EXPECT_EQ(about.Label5->text(), addresses[1]);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(addresses[0]));
    EXPECT_EQ(opened[1], QUrl(addresses[1]));
    EXPECT_TRUE(about.isVisible());
    // A click on another label opens nothing.
    QTest::mouseClick(about.Label1, Qt::LeftButton);
    // A click on a label with no address opens nothing.
    EXPECT_EQ(opened.size(), 2);

    // OK hides the window, and the about handler shows it again.
    QTest::mouseClick(about.Button1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    form->About2Click();
    EXPECT_TRUE(about.isVisible());
}

// ---------------------------------------------------------------------------
// Keyboard and screen-reader access

TEST_F(CommandsTest, ControlsHaveAccessibleNames)
{
    // Pairs each control with the accessible name a screen reader should announce for it.
    struct TName {
        QWidget* Widget;
        const char* Name;
    };
    const TName names[] = {
        {form->ClearButton, "New"},
        {form->SpeedButton2, "Open"},
        {form->SpeedButton3, "Save"},
        {form->SpeedButton4, "Help"},
        {form->SetCellName, "Cell name"},
        {form->SumButton, "Insert sum"},
        {form->Panel1Bar->MoreButton(), "More controls"},
        {form->ShowForm, "Show formulas"},
        {form->NameMode, "RC cell references"},
        {form->Fmt, "Precision"},
        {form->NameDemo, "Name demo"},
        {form->Button3, "Inter grid demo"},
        {form->PageControl1, "Pages"},
        {form->QelSpreadGrid1View, "Main sheet"},
        {form->SpreadSheet1View, "Sheet1"},
        {form->SpreadSheet2View, "Sheet2"},
        {form->LibGridView, "Library sheet"},
        {form->StringGridView, "String sheet"},
        {form->statusBar(), "Status bar"},
    };
    // Each name is read through the accessibility interface, as an assistive tool would read it,
    // not from the widget's own property.
    for (const TName& n : names) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(n.Widget);
        ASSERT_NE(iface, nullptr) << n.Name;
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), n.Name);
    }
    // The sheets are tables, and the label of the precision box names it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->QelSpreadGrid1View)->role(),
              QAccessible::Table);
    // The main sheet is announced as a table. The precision label's buddy is the precision box, so
    // the label leads to that box.
    EXPECT_EQ(form->Label1->buddy(), form->Fmt);
    // The tabs are named by their captions.
    QAccessibleInterface* tabs =
        QAccessible::queryAccessibleInterface(form->PageControl1->tabBar());
    // The page tabs are named by their captions, the first being "Main demo" and the fourth
    // "String demo".
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->childCount(), 4);
    EXPECT_EQ(tabs->child(0)->text(QAccessible::Name), QStringLiteral("Main demo"));
    EXPECT_EQ(tabs->child(3)->text(QAccessible::Name), QStringLiteral("String demo"));
    // The inter-grid tab set's second tab is named Sheet2.
    QAccessibleInterface* sheets = QAccessible::queryAccessibleInterface(form->TabSet1);
    ASSERT_NE(sheets, nullptr);
    ASSERT_GE(sheets->childCount(), 2);
    EXPECT_EQ(sheets->child(1)->text(QAccessible::Name), QStringLiteral("Sheet2"));
}

TEST_F(CommandsTest, SheetMenuRunsTheToolbarsCommands)
{
    // The check items and the boxes show one state, whichever is used.
    form->ShowFormulas1->trigger();
    // The menu check items and the toolbar boxes mirror each other in both directions.
    EXPECT_TRUE(form->ShowForm->isChecked());
    form->NameMode->setChecked(true);
    EXPECT_TRUE(form->RcReferences1->isChecked());
    form->RcReferences1->trigger();
    EXPECT_FALSE(form->NameMode->isChecked());
    // Insert sum from the menu writes the sum the button writes.
    sheet().SetCells(2, 1, QStringLiteral("4"));
    sheet().SetCells(2, 2, QStringLiteral("5"));
    sheet().SetSelection(rect(2, 1, 2, 2));
    // Run from the menu, insert sum writes the same formula under B1:B2 into B3 as the button.
    form->InsertSum1->trigger();
    EXPECT_EQ(sheet().Cells(2, 3), QStringLiteral("=SUM(B1:B2)"));
}

TEST_F(CommandsTest, PageKeysSwitchPagesFromAnywhereInTheWindow)
{
    // Key events only reach the focused widget in an active window, so the window is activated
    // before any key is sent.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->QelSpreadGrid1View->setFocus();
    struct TKeyStep {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Page;
    };
    // The steps run in sequence from page 0. Ctrl+PgDn and Ctrl+Tab move forward, Ctrl+PgUp and
    // Ctrl+Shift+Backtab move back, and the index wraps from 3 to 0 and from 0 to 3.
    const TKeyStep steps[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_PageDown, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 0},  // round to the first
        {Qt::Key_PageUp, Qt::ControlModifier, 3},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
    };
    for (const TKeyStep& step : steps) {
        // Each key goes to whichever widget holds the focus at that moment, so every step begins
        // from inside the previous page.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, step.Key, step.Modifiers);
        EXPECT_EQ(form->PageControl1->currentIndex(), step.Page);
        // The keyboard went along to the page's sheet.
        QWidget* focus = QApplication::focusWidget();
        // After each switch, the focused widget must lie inside the new current page.
        EXPECT_TRUE(focus && form->PageControl1->currentWidget()->isAncestorOf(focus)) << step.Page;
    }
}

TEST_F(CommandsTest, TheStatusBarNamesTheCurrentCellForScreenReaders)
{
    // The panel's accessible name is its text (a label with a name of its own would not
    // announce a new text), described as the current cell.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->QelSpreadGrid1View->setFocus();
    // B3 gets the focus, and the Down key moves it to B4.
    sheet().FocusCell(2, 3, true);
    QTest::keyClick(form->QelSpreadGrid1View, Qt::Key_Down);
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(form->StatusPanel0);
    ASSERT_NE(panel, nullptr);
    // No accessible name is set on the panel. The name reported to screen readers comes from the
    // panel's current text, "B4".
    EXPECT_TRUE(form->StatusPanel0->accessibleName().isEmpty());
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B4"));
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("B4"));
    EXPECT_EQ(panel->text(QAccessible::Description), QStringLiteral("Current cell"));
}

}  // namespace
