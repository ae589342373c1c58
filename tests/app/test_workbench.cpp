// The workbench's main window on the offscreen platform: start-up with and without
// "spread.csv", the layout and settings of its grids, every handler of the main sheet, the
// file commands with their failures, and the painted picture.
#include "FormatSettings.h"
#include "GridPrint.h"
#include "PrintTarget.h"
#include "QelGridWidget.h"
#include "QelInplaceEdit.h"
#include "QelSprd.h"
#include "SysUtils.h"
#include "Uzelk.h"
#include "WorkbenchToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPrinter>
#include <QRegion>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

// Texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Google Test finds these PrintTo overloads by argument type and uses them in failure messages, so
// a differing range shows as (Left, Top, Right, Bottom) and a text shows in quotes.
inline void PrintTo(const TGridRect& r, std::ostream* os)
{
    *os << '(' << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ')';
}

namespace {

// Answers the window's questions from queues; an empty answer is a cancel.
class TFakeDialogs : public IWorkbenchDialogs {
public:
    // Each Open dialog takes the front answer. A file path is returned as chosen; an empty string,
    // or an empty queue, is a cancel.
    QStringList OpenAnswers;
    QStringList SaveAnswers;
    // A copy of the dialog as the window filled it in, taken before any answer is written, so
    // tests can check its Filter and InitialDir even after a cancel.
    TFileDialog LastOpen;
    TFileDialog LastSave;
    // Counts message boxes. The tests expect zero wherever a failure should go to the status bar
    // rather than stop the user with a box.
    int Messages = 0;

    bool ExecuteOpen(QWidget*, TFileDialog& d) override { return answer(OpenAnswers, d, LastOpen); }
    bool ExecuteSave(QWidget*, TFileDialog& d) override { return answer(SaveAnswers, d, LastSave); }
    // Always answers as a cancel, with the text left untouched.
    bool InputQuery(QWidget*, const QString&, const QString&, QString&) override { return false; }
    void ShowMessage(QWidget*, const QString&) override { ++Messages; }
    // The print dialog prints to PrintFile (none: cancelled); the preview draws its pages
    // into PreviewFile (none: nothing drawn).
    QString PrintFile;
    QString PreviewFile;
    // Both counters rise on every call, cancelled or not, so a test can tell "asked and cancelled"
    // from "never asked".
    int PrintAsked = 0;
    int PreviewAsked = 0;
    // With no PrintFile the call returns false and the window sees a cancel. Otherwise the given
    // printer is pointed at a PDF file, and whatever the window prints ends up there for pdfPages
    // to count.
    bool ExecutePrint(QWidget*, QPrinter& printer) override
    {
        ++PrintAsked;
        if (PrintFile.isEmpty())
            return false;
        SetupPdfPrinter(printer, PrintFile);
        return true;
    }
    // The preview has no result to return. When PreviewFile is set, a high-resolution printer
    // writing PDF is built here and the window's paint callback runs once, so the pages a preview
    // would show land in a file.
    void ExecutePrintPreview(QWidget*, const std::function<void(QPrinter&)>& paint) override
    {
        ++PreviewAsked;
        if (PreviewFile.isEmpty())
            return;
        QPrinter printer(QPrinter::HighResolution);
        SetupPdfPrinter(printer, PreviewFile);
        paint(printer);
    }

private:
    // Shared by both file dialogs. It always records the dialog first and writes FileName only for
    // a non-empty answer, so a cancelled dialog keeps the name the window proposed.
    static bool answer(QStringList& queue, TFileDialog& d, TFileDialog& last)
    {
        last = d;
        if (queue.isEmpty())
            return false;
        const QString a = queue.takeFirst();
        if (a.isEmpty())
            return false;
        d.FileName = a;
        return true;
    }
};

// The path is joined at compile time from the ZELK_APP_DIR macro and the literal, so the copy is
// read from the source tree and never changed.
QString shippedSheet() { return QStringLiteral(ZELK_APP_DIR "/spread.csv"); }

// Each test gets a fresh temporary folder as the current folder, default separators and its own
// fake dialogs; the window exists only once start() has run.
class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The separators are process-wide and several tests change them, so they are reset on both
        // sides of every test.
        ResetFormatSettings();
        // ASSERT in SetUp ends the test before its body runs if the folder could not be made.
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        // The window looks for spread.csv in the current folder (start() puts it there, and Open's
        // InitialDir is "."), so the change must come before any window is built.
        QDir::setCurrent(dir.path());
    }
    void TearDown() override
    {
        // The window goes first, while the temporary folder is still current and the fake dialogs
        // it holds a pointer to still exist; only then are the old folder and the default
        // separators restored.
        form.reset();
        QDir::setCurrent(saved);
        ResetFormatSettings();
    }
    // Starts the window in the temporary folder, with the shipped sheet there or not.
    void start(bool withSheet = true)
    {
        // start(false) leaves the folder empty, which gives the missing-file start-up.
        if (withSheet) {
            // QFile::copy does not overwrite, so this relies on the folder being fresh; a test
            // that has put a folder named spread.csv there must call start(false).
            ASSERT_TRUE(QFile::copy(shippedSheet(), dir.filePath(QStringLiteral("spread.csv"))));
        }
        // The window keeps a pointer to dialogs, which is declared before form and so outlives it.
        form = std::make_unique<TForm1>(&dialogs);
    }
    void show()
    {
        form->show();
        // Tests that click, grab pixels or check geometry need a window that has really been
        // exposed; the model-only tests skip show().
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The model behind the main sheet's view; tests read and write cells here rather than through
    // widgets.
    TQelSpreadGrid& sheet() { return *form->QelSpreadGrid1; }
    // The text the cell displays: formula results in the sheet's format, or the formula text when
    // it is in error or formulas are shown. Cells() returns the raw typed text instead.
    QString shown(int col, int row) { return sheet().GetShownText(col, row); }
    // A failed open is only an EXPECT, so the path still comes back; the file is closed when f
    // leaves scope, so the bytes are on disk before the path is used.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // An unreadable file gives an empty array, which makes the comparisons fail instead of
    // crashing.
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    QString saved;
    TFakeDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

// ---------------------------------------------------------------------------
// Start-up

TEST_F(WorkbenchTest, StartUpLoadsTheShippedSheetAndShowsResults)
{
    // The window is not shown: these checks need only the loaded model.
    start();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("TQelSpreadGrid 2..3 demo"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_EQ(form->StatusText(1), QString());
    // The current cell is named from the start, before any move.
    EXPECT_EQ(form->StatusText(0), sheet().CellToName(sheet().Col(), sheet().Row()));
    // Guards against both sides being empty, which would make the check above pass trivially.
    EXPECT_FALSE(form->StatusText(0).isEmpty());
    // Texts, results of formulas reading up and down, header labels.
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
    EXPECT_EQ(shown(1, 6), QStringLiteral("Paper, A4"));
    EXPECT_EQ(shown(4, 2), QStringLiteral("5.40"));    // =B2*C2
    EXPECT_EQ(shown(5, 2), QStringLiteral("1.13"));    // =D2*$C$12, the rate further down
    EXPECT_EQ(shown(2, 9), QStringLiteral("33.00"));   // =SUM(B2:B7)
    EXPECT_EQ(shown(6, 9), QStringLiteral("187.65"));  // =SUM(F2:F7)
    EXPECT_EQ(shown(2, 13), QStringLiteral("33 pieces"));
    EXPECT_EQ(shown(7, 2), QStringLiteral("Tue 01/12/2026"));  // the date column
    EXPECT_EQ(sheet().Cells(1, 0), QStringLiteral("A"));
    EXPECT_EQ(sheet().Cells(7, 0), QStringLiteral("G"));
    EXPECT_EQ(sheet().Cells(0, 1), QStringLiteral("1"));
    EXPECT_EQ(sheet().Cells(0, 14), QStringLiteral("14"));
    // Fixed cells are not written by Save, which is why the saved file's first line is the sheet's
    // first row.
    EXPECT_FALSE(sheet().SaveFixedCells());
    EXPECT_EQ(form->Notebook1->currentIndex(), 0);
    // A normal start-up raises no message box.
    EXPECT_EQ(dialogs.Messages, 0);
}

TEST_F(WorkbenchTest, SeparatorsAreSetBeforeTheSheetIsRead)
{
    // A user whose decimal separator is the comma: the sheet's "0.45" still reads as a
    // number and the results are formatted with the point.
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    start();
    // Start-up forces the point and the comma whatever the user had, before the sheet is read.
    EXPECT_EQ(FormatSettings().DecimalSeparator, QChar(u'.'));
    EXPECT_EQ(FormatSettings().ThousandSeparator, QChar(u','));
    EXPECT_EQ(shown(4, 2), QStringLiteral("5.40"));
    EXPECT_EQ(shown(3, 10), QStringLiteral("10.48"));  // =AVERAGE(C2:C7)
}

TEST_F(WorkbenchTest, MissingStartUpFileGivesAnEmptySheetAndAStatusMessage)
{
    FormatSettings().DecimalSeparator = u',';
    // The comma set just before must also be replaced on this path, as the check further down
    // shows.
    start(false);
    show();
    EXPECT_EQ(dialogs.Messages, 0);  // no box holds up the start
    EXPECT_TRUE(form->StatusText(1).contains(QStringLiteral("spread.csv")))
        << form->StatusText(1).toStdString();
    // With no file the sheet keeps its built-in 1000 rows, as laid out for the main grid.
    EXPECT_EQ(sheet().RowCount(), 1000);
    EXPECT_EQ(sheet().Cells(1, 1), QString());
    EXPECT_EQ(sheet().Cells(1, 0), QStringLiteral("A"));
    EXPECT_EQ(FormatSettings().DecimalSeparator, QChar(u'.'));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    // The window works: a formula typed in gives its result.
    sheet().SetCells(1, 1, QStringLiteral("=1/4"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("0.25"));
}

TEST_F(WorkbenchTest, UnreadableStartUpFileIsReportedLikeAMissingOne)
{
    // A folder in the place of the file cannot be read as one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("spread.csv")));
    // start(false) is needed here: copying onto the name the folder already holds would fail.
    start(false);
    // Only the status text is checked, since the reason for a folder differs from the missing-file
    // case.
    EXPECT_FALSE(form->StatusText(1).isEmpty());
    EXPECT_EQ(sheet().Cells(1, 1), QString());
    EXPECT_EQ(dialogs.Messages, 0);
}

// ---------------------------------------------------------------------------
// Layout

TEST_F(WorkbenchTest, WindowPagesAndStatusBar)
{
    start();
    show();
    // The area below the menu bar: pages and status bar.
    EXPECT_EQ(form->centralWidget()->width(), TForm1::kClientWidth);
    EXPECT_EQ(form->centralWidget()->height() + form->statusBar()->height(), TForm1::kClientHeight);
    // geometry().bottom() is the last row of pixels, so the status bar starts at or below it.
    EXPECT_GE(form->statusBar()->geometry().top(), form->centralWidget()->geometry().bottom());

    // The third title holds a literal ampersand, stored doubled in the tab so it is not read as a
    // mnemonic.
    const QStringList pages{QStringLiteral("Main demo"), QStringLiteral("Inter grid demo"),
                            QStringLiteral("Zuv & Misc. Library demo"),
                            QStringLiteral("String demo")};
    ASSERT_EQ(form->PageControl1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        // The tab shows one ampersand for the doubled one.
        QString text = form->PageControl1->tabText(i);
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_EQ(text, pages[i]);
    }
    // Panel1 is the tool bar strip above the sheet.
    EXPECT_EQ(form->Panel1->height(), 41);
    EXPECT_EQ(form->StatusPanel0->minimumWidth(), 75);
    EXPECT_EQ(form->StatusPanel1->minimumWidth(), 50);
    // Panel 0 (the cell name) sits to the left of panel 1 (messages).
    EXPECT_LT(form->StatusPanel0->x(), form->StatusPanel1->x());

    // The inter-grid page: the notebook follows the tab set at its foot.
    EXPECT_EQ(form->TabSet1->shape(), QTabBar::RoundedSouth);
    ASSERT_EQ(form->TabSet1->count(), 2);
    EXPECT_EQ(form->TabSet1->tabText(0), QStringLiteral("Sheet1"));
    EXPECT_EQ(form->TabSet1->tabText(1), QStringLiteral("Sheet2"));
    // Changing the tab through the tab bar itself must switch the notebook, which shows the signal
    // is connected.
    form->TabSet1->setCurrentIndex(1);
    EXPECT_EQ(form->Notebook1->currentWidget(), form->SpreadSheet2View);
    // The handler is also callable directly; it must both allow the change (allow starts false)
    // and switch the notebook back to the first view.
    bool allow = false;
    form->TabSet1Change(0, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(form->Notebook1->currentWidget(), form->SpreadSheet1View);
}

TEST_F(WorkbenchTest, ToolbarControls)
{
    start();
    // Pairs each tool button with its expected tooltip; the tooltip also labels a failing check.
    struct Tool {
        QToolButton* button;
        const char* hint;
    };
    for (const Tool& t :
         {Tool{form->ClearButton, "New"}, Tool{form->SpeedButton2, "Open"},
          Tool{form->SpeedButton3, "Save"}, Tool{form->SpeedButton4, "Help"},
          Tool{form->SetCellName, "Cell name"}, Tool{form->SumButton, "Insert sum"}}) {
        EXPECT_EQ(t.button->toolTip(), QString::fromUtf8(t.hint));
        EXPECT_TRUE(t.button->autoRaise()) << t.hint;
        EXPECT_FALSE(t.button->icon().isNull()) << t.hint;
        // Every button must live on the tool bar strip, which the narrow-window test relies on.
        EXPECT_TRUE(form->Panel1->isAncestorOf(t.button));
    }
    EXPECT_EQ(form->ShowForm->text(), QStringLiteral("Show formulas"));
    EXPECT_EQ(form->NameMode->text(), QStringLiteral("RC cell references"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Precision : "));
    // The spin box limits precision to 0..10, and its start value of 2 matches the "%.2f" format
    // of the grids.
    EXPECT_EQ(form->Fmt->minimum(), 0);
    EXPECT_EQ(form->Fmt->maximum(), 10);
    EXPECT_EQ(form->Fmt->value(), 2);
    EXPECT_EQ(form->NameDemo->text(), QStringLiteral("Name demo"));
    EXPECT_EQ(form->RangeDemo->text(), QStringLiteral("Range demo"));
    EXPECT_EQ(form->Button3->text(), QStringLiteral("Inter grid demo"));
    EXPECT_EQ(form->Button1->text(), QStringLiteral("Library demo"));
    EXPECT_EQ(form->Button2->text(), QStringLiteral("String demo"));
}

TEST_F(WorkbenchTest, MenusWithTheirMnemonics)
{
    start();
    const QList<QAction*> menus = form->menuBar()->actions();
    // File, Edit, Sheet, View and Help, in that order.
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Edit"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&Sheet"));
    EXPECT_EQ(menus[3]->text(), QStringLiteral("&View"));
    EXPECT_EQ(menus[4]->text(), QStringLiteral("&Help"));
    // Separators are written as "-" so the checks also pin where each separator sits.
    auto texts = [](QMenu* m) {
        QStringList t;
        for (QAction* a : m->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    EXPECT_EQ(texts(form->File1), (QStringList{"&New", "&Open", "&Save", "-", "Print pre&view…",
                                               "&Print…", "-", "E&xit"}));
    EXPECT_EQ(texts(form->Edit1), (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste"}));
    // The standard keys, one each (Shift+Delete and the Insert combinations stay the
    // sheet's).
    struct Key {
        QAction* action;
        const char* key;
    };
    for (const Key& k :
         {Key{form->New1, "Ctrl+N"}, Key{form->Open1, "Ctrl+O"}, Key{form->Save1, "Ctrl+S"},
          Key{form->Print1, "Ctrl+P"}, Key{form->Cut1, "Ctrl+X"}, Key{form->Copy1, "Ctrl+C"},
          Key{form->Paste1, "Ctrl+V"}}) {
        EXPECT_EQ(k.action->shortcuts(),
                  QList<QKeySequence>{QKeySequence(QString::fromLatin1(k.key))})
            << k.action->text().toStdString();
    }
    // Print preview deliberately has no key.
    EXPECT_TRUE(form->PrintPreview1->shortcut().isEmpty());
    // shortcut() returns only the first key sequence, so this checks Undo's primary key.
    EXPECT_EQ(form->Undo1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    // Redo takes both common keys, in this order.
    EXPECT_EQ(form->Redo1->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    EXPECT_EQ(texts(form->Sheet1),
              (QStringList{"Cell &name", "Insert &sum", "-", "Show &formulas",
                           "&RC cell references", "-", "Name &demo", "Ran&ge demo"}));
    EXPECT_EQ(texts(form->View1), (QStringList{"&Next page", "&Previous page"}));
    EXPECT_EQ(texts(form->Help1), (QStringList{"&Functions", "&About"}));
}

TEST_F(WorkbenchTest, GridsAreConfiguredAsLaidOut)
{
    start();
    struct Row {
        TQelSpreadGrid* grid;
        // Expected layout per grid: cols and rows are the sizes, colWidth the default column
        // width, fixedWidth the width of the header column.
        int cols, rows, colWidth, fixedWidth;
        const char* format;
        bool editHint, rangeSelect, colSizing, bands;
    };
    // The main sheet's 80 columns and 1000 rows are listed but skipped below, since its file may
    // resize it.
    const Row rows[] = {
        {form->QelSpreadGrid1.get(), 80, 1000, 64, 64, "%.2f", false, true, true, false},
        {form->SpreadSheet1.get(), 5, 8, 96, 32, "%.2f", false, true, true, true},
        {form->SpreadSheet2.get(), 5, 8, 96, 32, "%.2f", false, true, true, true},
        {form->LibGrid.get(), 10, 25, 96, 32, "%.2f", true, false, false, true},
        {form->StringGrid.get(), 10, 25, 96, 32, "%g", true, false, false, true},
    };
    for (const Row& r : rows) {
        TQelSpreadGrid& g = *r.grid;
        // Labels failures with the grid's size, e.g. 80 columns and 1000 rows trace as 801000.
        SCOPED_TRACE(r.cols * 10000 + r.rows);
        if (&g != form->QelSpreadGrid1.get()) {  // the main sheet was sized by its file
            EXPECT_EQ(g.ColCount(), r.cols);
            EXPECT_EQ(g.RowCount(), r.rows);
        }
        EXPECT_EQ(g.FixedCols(), 1);
        EXPECT_EQ(g.FixedRows(), 1);
        EXPECT_EQ(g.DefaultColWidth(), r.colWidth);
        EXPECT_EQ(g.ColWidths(0), r.fixedWidth);
        EXPECT_EQ(g.DefaultRowHeight(), 21);
        EXPECT_EQ(g.FloatFormat(), QString::fromUtf8(r.format));
        EXPECT_EQ(g.CellFormat(), QString::fromUtf8(r.format));
        EXPECT_EQ(g.EditHint(), r.editHint);
        EXPECT_EQ(g.Options().Contains(goRangeSelect), r.rangeSelect);
        EXPECT_EQ(g.Options().Contains(goColSizing), r.colSizing);
        EXPECT_TRUE(g.EditingEnabled());
        EXPECT_EQ(g.Bands().Active(), r.bands);
        EXPECT_TRUE(g.AutoRecalc());
        EXPECT_FALSE(g.ShowFormula());
        EXPECT_EQ(g.ErrorDisplay(), edFormula);
        EXPECT_EQ(g.ErrorText(), QStringLiteral("Error"));
        EXPECT_EQ(g.CellNameMode(), nmA1);
        EXPECT_TRUE(g.AutoHeaders());
        EXPECT_TRUE(g.ActiveCellShow());
        // The same colour the screenshot tests look for in the current cell's headers.
        EXPECT_EQ(g.ActiveCellColor(), RGBColor(244, 183, 121));
        EXPECT_EQ(g.ActiveCellFont().Color(), clRed);
        EXPECT_TRUE(g.ActiveCellFont().Style().Contains(fsBold));
        // Every grid has a cell-select handler; the status-bar test shows moves in another grid
        // also name a cell.
        EXPECT_TRUE(static_cast<bool>(g.OnSelectCell));
        // Libs and Binder per grid: test_workbench_commands.cpp.
    }
    // The remaining settings are the main sheet's alone.
    TQelSpreadGrid& main = sheet();
    EXPECT_TRUE(main.ShowHint());
    EXPECT_TRUE(main.Navigation().AllowInsertRow());
    EXPECT_TRUE(main.Navigation().AllowDeleteRow());
    EXPECT_TRUE(main.Navigation().AllowClipboardShortCuts());
    EXPECT_TRUE(main.Navigation().AllowSmartClipboard());
    EXPECT_FALSE(main.WordWrap());
    EXPECT_EQ(main.Font().Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(main.FixedFont().Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_FALSE(main.FixedFont().Style().Contains(fsBold));
    EXPECT_EQ(main.ActiveCellFont().Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(main.SelectionColor(), clHighlight);
    EXPECT_EQ(main.SelectionTextColor(), clHighlightText);
    EXPECT_TRUE(form->StringGrid->Multilinecells());
    EXPECT_FALSE(form->LibGrid->Multilinecells());
}

// ---------------------------------------------------------------------------
// Handlers of the main sheet

TEST_F(WorkbenchTest, NewClearsTheNormalCellsOnly)
{
    start();
    // Triggering the action runs the same handler as the New button used below.
    form->New1->trigger();
    EXPECT_EQ(sheet().Cells(1, 1), QString());
    EXPECT_EQ(shown(4, 2), QString());
    EXPECT_EQ(sheet().Cells(1, 0), QStringLiteral("A"));
    // Header cells keep their labels; only normal cells are cleared.
    EXPECT_EQ(sheet().Cells(0, 3), QStringLiteral("3"));
    sheet().SetCells(1, 1, QStringLiteral("x"));
    // The button runs the same clearing as the menu action.
    form->ClearButton->click();
    EXPECT_EQ(sheet().Cells(1, 1), QString());
}

TEST_F(WorkbenchTest, ShowFormulasShowsTheFormulaTexts)
{
    start();
    // The check box drives the sheet's ShowFormula; the displayed text then becomes the formula
    // itself.
    form->ShowForm->setChecked(true);
    EXPECT_TRUE(sheet().ShowFormula());
    EXPECT_EQ(shown(4, 2), QStringLiteral("=B2*C2"));
    form->ShowForm->setChecked(false);
    // Unchecking brings back the formatted result without a reload.
    EXPECT_EQ(shown(4, 2), QStringLiteral("5.40"));
}

TEST_F(WorkbenchTest, RcReferencesRelabelHeadersAndNames)
{
    start();
    form->NameMode->setChecked(true);
    // The check box switches the sheet's naming mode.
    EXPECT_EQ(sheet().CellNameMode(), nmRC);
    // In RC mode the column headers become numbers instead of letters.
    EXPECT_EQ(sheet().Cells(1, 0), QStringLiteral("1"));
    EXPECT_EQ(sheet().Cells(7, 0), QStringLiteral("7"));
    // Arguments are column 2, row 3; RC names put the row first, giving R3C2.
    form->UpdateStatusBar(2, 3);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("R3C2"));
    // Formulas are read in RC form now: the sheet's A1 formulas no longer give a
    // number (none keeps a value its text no longer gives); RC formulas do.
    EXPECT_EQ(shown(6, 9), QStringLiteral("=SUM(F2:F7)"));
    // H2 holds the formula: R2C2 is B2, which is 12, so 12*2 shows as 24.00.
    sheet().SetCells(8, 2, QStringLiteral("=R2C2*2"));
    EXPECT_EQ(shown(8, 2), QStringLiteral("24.00"));
    form->NameMode->setChecked(false);
    EXPECT_EQ(sheet().CellNameMode(), nmA1);
    // Back in A1 mode the sheet's own formulas evaluate again.
    EXPECT_EQ(shown(6, 9), QStringLiteral("187.65"));
    EXPECT_EQ(sheet().Cells(7, 0), QStringLiteral("G"));
    form->UpdateStatusBar(2, 3);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B3"));
}

TEST_F(WorkbenchTest, PrecisionSetsTheCellFormat)
{
    start();
    // H1 holds a value with endless decimals, so each precision shows visibly.
    sheet().SetCells(8, 1, QStringLiteral("=1/3"));
    struct Case {
        int digits;
        const char* format;
        const char* third;
        const char* total;
    };
    for (const Case& c :
         {Case{3, "%.3f", "0.333", "187.647"}, Case{0, "%.0f", "0", "188"},
          Case{10, "%.10f", "0.3333333333", "187.6468000000"}, Case{2, "%.2f", "0.33", "187.65"}}) {
        form->Fmt->setValue(c.digits);
        EXPECT_EQ(sheet().CellFormat(), QString::fromUtf8(c.format));
        EXPECT_EQ(shown(8, 1), QString::fromUtf8(c.third)) << c.digits;
        EXPECT_EQ(shown(6, 9), QString::fromUtf8(c.total)) << c.digits;
    }
    // The spin box keeps to its range.
    form->Fmt->setValue(11);
    // QSpinBox clamps 11 to its maximum of 10, so the format stays "%.10f".
    EXPECT_EQ(sheet().CellFormat(), QStringLiteral("%.10f"));
}

TEST_F(WorkbenchTest, StatusBarNamesTheMainSheetsCell)
{
    start();
    show();
    // The last argument asks the grid to report the move, which fires the select handler that
    // writes the status bar.
    sheet().FocusCell(2, 3, true);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B3"));
    // SetCellName reports success; the test stops if the name was refused.
    ASSERT_TRUE(sheet().SetCellName(2, 1, QStringLiteral("PRICE")));
    sheet().FocusCell(2, 1, true);
    // A named cell shows its name in brackets after the A1 reference.
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B1 [PRICE]"));
    // A move in another grid names the main sheet's cell at that place.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // SpreadSheet1's C4 is named through the main sheet, which has a C4 too.
    form->SpreadSheet1->FocusCell(3, 4, true);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("C4"));
    form->SpreadSheet1->FocusCell(2, 1, true);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B1 [PRICE]"));
    // A click on a cell of the sheet.
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    const TRect r = sheet().CellRect(4, 5);
    // CellRect is in viewport coordinates, so the click goes to the viewport, 5 pixels inside D5's
    // top-left corner.
    QTest::mouseClick(form->QelSpreadGrid1View->viewport(), Qt::LeftButton, {},
                      QPoint(r.Left + 5, r.Top + 5));
    EXPECT_EQ(form->StatusText(0), QStringLiteral("D5"));
}

TEST_F(WorkbenchTest, FormulaCellsHintTheirFormula)
{
    start();
    QString hint = QStringLiteral("unchanged");
    // The handler takes the row before the column: row 2, column 4 is D2, which holds =B2*C2.
    form->QelSpreadGrid1GridHint(form->QelSpreadGrid1.get(), 2, 4, hint);
    EXPECT_EQ(hint, QStringLiteral("=B2*C2"));
    hint = QStringLiteral("unchanged");
    // Row 2, column 1 is A2, a plain text, so the hint is left exactly as passed in.
    form->QelSpreadGrid1GridHint(form->QelSpreadGrid1.get(), 2, 1, hint);
    EXPECT_EQ(hint, QStringLiteral("unchanged"));
    EXPECT_TRUE(static_cast<bool>(sheet().OnGridHint));
}

TEST_F(WorkbenchTest, FormulaHintShowsOverTheCellAndGoesWhenTheMouseLeaves)
{
    start();
    show();
    QWidget* vp = form->QelSpreadGrid1View->viewport();
    const TRect r = sheet().CellRect(6, 9);  // F9, =SUM(F2:F7)
    // The centre of F9 in viewport coordinates.
    const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // A tooltip event carries both local and global positions; sendEvent delivers it at once, so
    // the hint is up when the call returns.
    QHelpEvent help(QEvent::ToolTip, p, vp->mapToGlobal(p));
    QApplication::sendEvent(vp, &help);
    THintWindow* hint = form->QelSpreadGrid1View->HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), QStringLiteral("=SUM(F2:F7)"));
    // Leaving the viewport must hide the hint immediately.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(vp, &leave);
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(WorkbenchTest, ColumnGShowsResultsAsDates)
{
    start();
    // G8 gets a plain number formula; in column G the result 40000 displays as the date Mon
    // 06/07/2009.
    sheet().SetCells(7, 8, QStringLiteral("=40000"));
    EXPECT_EQ(shown(7, 8), QStringLiteral("Mon 06/07/2009"));
    // The same formula in F8 gives a number, so the date display belongs to column G only.
    sheet().SetCells(6, 8, QStringLiteral("=40000"));
    EXPECT_EQ(shown(6, 8), QStringLiteral("40000.00"));
    // The running dates of the shipped sheet, a week apart, and their maximum.
    EXPECT_EQ(shown(7, 3), QStringLiteral("Tue 08/12/2026"));
    EXPECT_EQ(shown(7, 9), QStringLiteral("Tue 05/01/2027"));
}

TEST_F(WorkbenchTest, HostFunctionsBfsAndSelect)
{
    start();
    struct Case {
        const char* formula;
        const char* shown;
    };
    // The cases show BFS doubling its argument (B2 is 12, so BFS(B2)+1 is 25) and SELECT giving
    // 125 whatever its argument (99 still gives 125, times 2 is 250).
    for (const Case& c : {Case{"=BFS(21)", "42.00"}, Case{"=SELECT(1)", "125.00"},
                          Case{"=BFS(B2)+1", "25.00"}, Case{"=SELECT(99)*2", "250.00"}}) {
        sheet().SetCells(8, 1, QString::fromUtf8(c.formula));
        EXPECT_EQ(shown(8, 1), QString::fromUtf8(c.shown)) << c.formula;
    }
    // A name that only begins with BFS is claimed, renamed, and then unknown.
    form->SetStatusText(1, QString());
    sheet().SetCells(8, 2, QStringLiteral("=BFSX(1)"));
    // The sheet shows the formula text of a cell in error, because its error display is edFormula.
    EXPECT_TRUE(sheet().HasError(8, 2));
    EXPECT_EQ(shown(8, 2), QStringLiteral("=BFSX(1)"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("Invalid qualifier"));
    // Only the main sheet knows the host functions.
    form->SpreadSheet1->SetCells(2, 2, QStringLiteral("=BFS(21)"));
    // SpreadSheet1 has no host functions, so the same formula is an error there.
    EXPECT_TRUE(form->SpreadSheet1->HasError(2, 2));
    EXPECT_EQ(form->SpreadSheet1->GetShownText(2, 2), QStringLiteral("=BFS(21)"));

    QString func = QStringLiteral("SELECTION");
    bool match = false;
    // Called directly: a name beginning with SELECT matches and is rewritten to SELECT itself.
    form->QelSpreadGrid1IsCustomFunction(func, match);
    EXPECT_TRUE(match);
    EXPECT_EQ(func, QStringLiteral("SELECT"));
    func = QStringLiteral("bfs");
    form->QelSpreadGrid1IsCustomFunction(func, match);
    EXPECT_FALSE(match);  // the test is case-sensitive
}

TEST_F(WorkbenchTest, InsertAndDeleteKeysKeepTheRowLabelsInOrder)
{
    start();
    show();
    // Key clicks go to the focused view; without focus the sheet would not see Insert.
    form->QelSpreadGrid1View->setFocus();
    sheet().FocusCell(1, 3, true);
    const int rows = sheet().RowCount();
    // Insert adds an empty row at the current row, pushing Notebooks from row 3 to row 4.
    QTest::keyClick(form->QelSpreadGrid1View, Qt::Key_Insert);
    ASSERT_EQ(sheet().RowCount(), rows + 1);
    // Every row header must be renumbered after the shift, with no gaps or repeats.
    for (int r = 1; r < sheet().RowCount(); ++r)
        ASSERT_EQ(sheet().Cells(0, r), QString::number(r)) << r;
    EXPECT_EQ(sheet().Cells(1, 4), QStringLiteral("Notebooks"));
    // Delete takes the empty row out again.
    QTest::keyClick(form->QelSpreadGrid1View, Qt::Key_Delete);
    ASSERT_EQ(sheet().RowCount(), rows);
    for (int r = 1; r < sheet().RowCount(); ++r)
        ASSERT_EQ(sheet().Cells(0, r), QString::number(r)) << r;
    // Notebooks is back in row 3 and its formula reads its own row again.
    EXPECT_EQ(sheet().Cells(1, 3), QStringLiteral("Notebooks"));
    // D3 is =B3*C3, 5 times 2.80, so 14.00.
    EXPECT_EQ(shown(4, 3), QStringLiteral("14.00"));
}

// ---------------------------------------------------------------------------
// Open and Save

TEST_F(WorkbenchTest, OpenLoadsTheFileAndRecalculatesOnce)
{
    start();
    // A1 reads B1 and B1 reads C1, both to the right of the cell reading them; the results come
    // out right only if the sheet is recalculated after the whole file is read.
    const QString file = writeFile(QStringLiteral("chain.csv"), "=B1+1,=C1*2,5\r\n");
    dialogs.OpenAnswers << file;
    form->Open1->trigger();
    // The dialog offers CSV files first, then further filters after ";;".
    EXPECT_TRUE(dialogs.LastOpen.Filter.startsWith(QStringLiteral("CSV files (*.csv);;")));
    EXPECT_EQ(dialogs.LastOpen.InitialDir, QStringLiteral("."));
    // C1 is 5, B1 is 5*2 = 10, A1 is 10+1 = 11.
    EXPECT_EQ(shown(1, 1), QStringLiteral("11.00"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("10.00"));
    // A plain number typed in a file is shown as written; only formula results take the "%.2f"
    // format.
    EXPECT_EQ(shown(3, 1), QStringLiteral("5"));
    // The old contents are gone, automatic recalculation is back.
    EXPECT_EQ(sheet().Cells(1, 2), QString());
    // Automatic recalculation, off during loading, must be on again after it.
    EXPECT_TRUE(sheet().AutoRecalc());
    EXPECT_FALSE(sheet().SaveFixedCells());
    EXPECT_EQ(form->StatusText(1), QString());
    // Recalculation is live again: C1 = 6 makes B1 12 and A1 13.
    sheet().SetCells(3, 1, QStringLiteral("6"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("13.00"));
}

TEST_F(WorkbenchTest, CancelledDialogsChangeNothing)
{
    start();
    // An empty answer cancels the Open; the same follows for Save.
    dialogs.OpenAnswers << QString();
    form->SpeedButton2Click();
    dialogs.SaveAnswers << QString();
    form->SpeedButton3Click();
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
    EXPECT_EQ(shown(4, 2), QStringLiteral("5.40"));
    // Neither a load nor a save happened: the folder still holds only the copied sheet.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("spread.csv")});
}

TEST_F(WorkbenchTest, OpenOfAMissingFileKeepsTheSheet)
{
    start();
    dialogs.OpenAnswers << dir.filePath(QStringLiteral("nowhere.csv"));
    form->SpeedButton2Click();
    // The failure names the file in the status bar instead of a message box.
    EXPECT_TRUE(form->StatusText(1).contains(QStringLiteral("nowhere.csv")))
        << form->StatusText(1).toStdString();
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
    // The failed open leaves automatic recalculation on, as it was before.
    EXPECT_TRUE(sheet().AutoRecalc());
    EXPECT_EQ(dialogs.Messages, 0);
}

TEST_F(WorkbenchTest, OpenThatFailsWhileReadingRestoresRecalculation)
{
    start();
    const QString file = writeFile(QStringLiteral("bad.csv"), "1,2,3\r\n=A1+B1,4,5\r\n");
    // A cell handler that gives up half-way stands for a read error.
    sheet().OnLoadCell = [](TObject*, int, int ARow, QString&) {
        if (ARow == 2)
            throw EReadError();
    };
    dialogs.OpenAnswers << file;
    form->SpeedButton2Click();
    // The status bar shows the exception's message.
    EXPECT_EQ(form->StatusText(1), QStringLiteral("Stream read error"));
    // The aborted load must still turn automatic recalculation back on.
    EXPECT_TRUE(sheet().AutoRecalc());
    // Removed before the next edit, which would otherwise run through the throwing handler.
    sheet().OnLoadCell = nullptr;
    // What was read is calculated, and the sheet recalculates again.
    sheet().SetCells(1, 3, QStringLiteral("=A1*10"));
    // Row 1's A1 was read as 1, so =A1*10 shows 10.00.
    EXPECT_EQ(shown(1, 3), QStringLiteral("10.00"));
}

TEST_F(WorkbenchTest, OpenReportsProgressAndKeepsTheWindowServed)
{
    start();
    show();
    QByteArray big;
    // Each row r holds r and =Ar*2, so row 3000 computes 6000; the file is large enough for
    // progress to be reported.
    for (int r = 1; r <= 3000; ++r)
        big += QByteArray::number(r) + ",=A" + QByteArray::number(r) + "*2\r\n";
    dialogs.OpenAnswers << writeFile(QStringLiteral("big.csv"), big);
    // A timer due at once runs while the file is read, and sees the progress.
    QString seen;
    // A zero-delay timer can run only if the event loop turns while the file is being read, so a
    // non-empty capture proves the window keeps serving events.
    QTimer::singleShot(0, form.get(), [&] { seen = form->StatusText(1); });
    form->SpeedButton2Click();
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Loading "))) << seen.toStdString();
    // The progress text is cleared once loading ends.
    EXPECT_EQ(form->StatusText(1), QString());
    EXPECT_EQ(shown(2, 3000), QStringLiteral("6000.00"));
    // Updates, held off during loading, are enabled again.
    EXPECT_TRUE(form->QelSpreadGrid1View->updatesEnabled());
}

TEST_F(WorkbenchTest, SaveWritesUtf8WithMarkAndFormulaTexts)
{
    start();
    // A8 gets non-ASCII text so the file's encoding shows in the bytes.
    sheet().SetCells(1, 8, QStringLiteral("Grüße"));
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    dialogs.SaveAnswers << target;
    form->Save1->trigger();
    EXPECT_TRUE(dialogs.LastSave.Filter.startsWith(QStringLiteral("CSV files (*.csv);;")));
    const QByteArray bytes = readFile(target);
    // The file must start with the UTF-8 byte order mark.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << bytes.left(20).toStdString();
    // The mark is skipped before decoding, then the text is split at the CRLF line ends the writer
    // uses.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // The sheet's 14 rows give at least 14 parts, counting what follows the last line end.
    ASSERT_GT(lines.size(), 13);
    // No fixed cells: the first line is the first row of the sheet.
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("Item,Quantity,Unit price,Amount,VAT,Total,Delivery")));
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("Pencils,12,0.45,=B2*C2,=D2*$C$12,=D2+E2,=46357")));
    // Index 7 is row 8, where the non-ASCII text was put.
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Grüße,")));
    // Both the quoted and the unquoted form of the cell are accepted, since the formula text
    // itself holds quotes.
    EXPECT_TRUE(
        lines[12].startsWith(QStringLiteral("Pieces,\"=CONCATENATE(B9;\"\" pieces\"\")\"")) ||
        lines[12].startsWith(QStringLiteral("Pieces,=CONCATENATE(B9;\"\" pieces\"\")")))
        << lines[12].toStdString();
    EXPECT_EQ(form->StatusText(1), QString());

    // Read back by Open: the same results.
    dialogs.OpenAnswers << target;
    form->SpeedButton2Click();
    EXPECT_EQ(shown(6, 9), QStringLiteral("187.65"));
    EXPECT_EQ(sheet().Cells(1, 8), QStringLiteral("Grüße"));
}

TEST_F(WorkbenchTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    start();
    const QString target = writeFile(QStringLiteral("keep.csv"), "old,contents\r\n");
    // The writer stops half-way through the sheet.
    sheet().OnFileProgress = [](TObject*, int progress) {
        if (progress >= 50)
            throw EWriteError();
    };
    dialogs.SaveAnswers << target;
    form->SpeedButton3Click();
    // The failed save leaves the target byte for byte as it was.
    EXPECT_EQ(readFile(target), QByteArray("old,contents\r\n"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("Stream write error"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary left behind
    sheet().OnFileProgress = nullptr;

    // A folder that does not exist.
    dialogs.SaveAnswers << dir.filePath(QStringLiteral("no/such/folder/x.csv"));
    form->SpeedButton3Click();
    // The failure names the target file.
    EXPECT_TRUE(form->StatusText(1).contains(QStringLiteral("x.csv")))
        << form->StatusText(1).toStdString();
}

TEST_F(WorkbenchTest, FileCommandsCommitAnOpenEditFirst)
{
    start();
    show();
    // Key clicks need an active window; offscreen activation is waited for before typing.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TQelGridWidget* view = form->QelSpreadGrid1View;
    view->setFocus();
    sheet().FocusCell(1, 8, true);
    // The first key, typed on the view, opens the in-place editor with it.
    QTest::keyClicks(view, QStringLiteral("="));
    QApplication::processEvents();
    ASSERT_NE(view->ActiveEditor(), nullptr);
    // The rest of the formula goes to the editor itself, so the cell is still in edit mode when
    // saving.
    QTest::keyClicks(view->ActiveEditor(), QStringLiteral("BFS(4)"));
    // Saved while the editor is open: the file holds the typed formula.
    const QString target = dir.filePath(QStringLiteral("typed.csv"));
    dialogs.SaveAnswers << target;
    // Save commits the open edit before writing: BFS(4) is 8, and the file holds the typed
    // formula.
    form->SpeedButton3Click();
    EXPECT_FALSE(sheet().EditMode());
    EXPECT_EQ(shown(1, 8), QStringLiteral("8.00"));
    // Row 8 starts a line, so its text follows the CRLF that ends row 7.
    EXPECT_TRUE(QString::fromUtf8(readFile(target)).contains(QStringLiteral("\r\n=BFS(4),")));
    // Opened while the editor is open: the edit ends, the file's cells come in.
    QTest::keyClicks(view, QStringLiteral("x"));
    QApplication::processEvents();
    ASSERT_TRUE(sheet().EditMode());
    dialogs.OpenAnswers << writeFile(QStringLiteral("small.csv"), "1,2\r\n");
    form->SpeedButton2Click();
    EXPECT_FALSE(sheet().EditMode());
    // Open closes the editor rather than leaving it over the new contents.
    EXPECT_EQ(view->ActiveEditor(), nullptr);
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("1"));
    // The uncommitted text is dropped and A8 holds what the one-line file gives, nothing.
    EXPECT_EQ(sheet().Cells(1, 8), QString());
}

TEST_F(WorkbenchTest, ExitClosesTheWindow)
{
    start();
    show();
    ASSERT_TRUE(form->isVisible());
    // Exit hides the window, which is all the test checks.
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WorkbenchTest, NewAndOpenStartWithoutCellNames)
{
    start();
    form->SpeedButton5Click();  // names PRICE (B1) and TAX (B2)
    // The name demo also switches to RC references (the narrow-window test sees the check box
    // set), so A1 mode is restored before the checks.
    form->NameMode->setChecked(false);
    ASSERT_EQ(sheet().CellName(2, 2), QStringLiteral("TAX"));

    // An unrelated file: its cells bear no names, and formulas naming them do not resolve.
    dialogs.OpenAnswers << writeFile(QStringLiteral("plain.csv"), "1,2\r\n3,4\r\n5,=PRICE+TAX\r\n");
    form->Open1->trigger();
    EXPECT_EQ(sheet().CellName(2, 1), QString());
    EXPECT_EQ(sheet().CellName(2, 2), QString());
    // A name not found gives the coordinate {-1, -1}.
    EXPECT_EQ(sheet().FindCellName(QStringLiteral("PRICE")), (TGridCoord{-1, -1}));
    EXPECT_TRUE(sheet().HasError(2, 3));
    // The formula naming lost cells is in error and shows its text.
    EXPECT_EQ(shown(2, 3), QStringLiteral("=PRICE+TAX"));
    sheet().FocusCell(2, 2, true);
    // A cell without a name shows only its reference.
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B2"));

    // New, likewise.
    form->SpeedButton5Click();
    form->NameMode->setChecked(false);
    // The demo gives the names again before testing New.
    ASSERT_EQ(sheet().CellName(2, 1), QStringLiteral("PRICE"));
    form->New1->trigger();
    EXPECT_EQ(sheet().CellName(2, 1), QString());
    sheet().SetCells(3, 3, QStringLiteral("=PRICE*2"));
    // After New, a formula using a former name is in error.
    EXPECT_TRUE(sheet().HasError(3, 3));
    sheet().FocusCell(2, 1, true);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("B1"));

    // Undone, the New gives the names back with the cells; redone, it takes them again.
    ASSERT_TRUE(form->Undo1->isEnabled());
    form->Undo1->trigger();
    EXPECT_EQ(sheet().CellName(2, 1), QStringLiteral("PRICE"));
    EXPECT_EQ(sheet().CellName(2, 2), QStringLiteral("TAX"));
    // Undoing the New restores cells and names together, so B3's formula evaluates again.
    EXPECT_EQ(shown(2, 3), QStringLiteral("115.00"));
    form->Redo1->trigger();
    EXPECT_EQ(sheet().CellName(2, 1), QString());
    // Redo clears both the names and the cells.
    EXPECT_EQ(sheet().Cells(2, 3), QString());
}

TEST_F(WorkbenchTest, MainSheetPrintSettings)
{
    start();
    // The print object is tied to the main sheet, as the next check proves.
    const TPrintSettings& s = form->QelSpreadGrid1Print->PrintSettings();
    EXPECT_EQ(&form->QelSpreadGrid1Print->Grid(), form->QelSpreadGrid1.get());
    EXPECT_EQ(s.Borders, pbNoborder);
    EXPECT_FALSE(s.Centered);
    EXPECT_EQ(s.PageNumSep, QStringLiteral("/"));
    EXPECT_EQ(s.DateFormat, QStringLiteral("dd/mm/yyyy"));
    // All four fonts of the printout share the same face and height.
    for (const TFont* f : {&s.Font, &s.FixedFont, &s.HeaderFont, &s.FooterFont}) {
        EXPECT_EQ(f->Name(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(f->Height(), -11);
    }
}

// Counts page objects in a PDF: "/Type /Page" also matches inside "/Type /Pages", so those are
// subtracted. One page with one page tree gives 2 - 1 = 1.
int pdfPages(const QByteArray& pdf)
{
    return int(pdf.count("/Type /Page")) - int(pdf.count("/Type /Pages"));
}

TEST_F(WorkbenchTest, PrintAndPreviewTheUsedPartOfTheSheet)
{
    start();
    // The headers and the cells holding text (the shipped sheet: A1:G14).
    EXPECT_EQ(form->PrintRange(), GridRect(0, 0, 7, 14));

    // Cancelled: nothing printed.
    form->Print1->trigger();
    EXPECT_EQ(dialogs.PrintAsked, 1);

    dialogs.PrintFile = dir.filePath(QStringLiteral("printed.pdf"));
    form->Print1->trigger();
    const QByteArray printed = readFile(dialogs.PrintFile);
    ASSERT_TRUE(printed.startsWith("%PDF"));
    // The used area fits one page.
    EXPECT_EQ(pdfPages(printed), 1);
    EXPECT_EQ(form->StatusText(1), QString());

    dialogs.PreviewFile = dir.filePath(QStringLiteral("preview.pdf"));
    form->PrintPreview1->trigger();
    EXPECT_EQ(dialogs.PreviewAsked, 1);
    EXPECT_EQ(pdfPages(readFile(dialogs.PreviewFile)), 1);

    // Text far down the sheet makes more pages; an empty sheet prints its headers.
    sheet().SetRowCount(301);
    sheet().SetCells(2, 300, QStringLiteral("far"));
    // One far cell stretches the range to its row, so the printout needs more pages.
    EXPECT_EQ(form->PrintRange(), GridRect(0, 0, 7, 300));
    form->Print1->trigger();
    EXPECT_GT(pdfPages(readFile(dialogs.PrintFile)), 1);
    // On an empty sheet the range shrinks to the headers plus cell A1.
    form->ClearButtonClick();
    EXPECT_EQ(form->PrintRange(), GridRect(0, 0, 1, 1));
}

TEST_F(WorkbenchTest, NarrowWindowOffersTheToolbarControlsThatDoNotFit)
{
    start();
    show();
    TOverflowBar* bar = form->Panel1Bar;
    QList<QWidget*> controls;
    // The bar's direct widget children, without the ">>" button, are the controls that can
    // overflow.
    for (QObject* o : bar->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != bar->MoreButton())
            controls << w;
    // Twelve controls sit on the bar.
    ASSERT_EQ(controls.size(), 12);
    // At the laid-out size every control shows.
    for (QWidget* w : controls)
        EXPECT_TRUE(w->isVisible() && !bar->Overflowed(w)) << w->objectName().toStdString();
    EXPECT_FALSE(bar->MoreButton()->isVisible());

    // The window may be made small; what shows is whole and apart.
    form->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(400, 300));
    // The ">>" button is counted with the visible controls, so fewer than 13 means some control
    // was hidden.
    QList<QWidget*> shown{bar->MoreButton()};
    for (QWidget* w : controls)
        if (w->isVisible())
            shown << w;
    ASSERT_TRUE(bar->MoreButton()->isVisible());
    ASSERT_LT(shown.size(), 13);
    for (QWidget* w : shown) {
        // Each visible control must be inside the bar, at least its preferred width and not
        // overlapping another.
        EXPECT_TRUE(bar->rect().contains(w->geometry())) << w->objectName().toStdString();
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
        for (QWidget* other : shown) {
            if (other != w) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << w->objectName().toStdString() << " " << other->objectName().toStdString();
            }
        }
    }
    // The sheet keeps a usable height in the small window.
    EXPECT_GT(form->QelSpreadGrid1View->height(), 60);

    // The hidden ones are in the ">>" menu, and work from there.
    Q_EMIT bar->MoreMenu()->aboutToShow();
    QMap<QString, QAction*> entries;
    for (QAction* a : bar->MoreMenu()->actions())
        entries[a->text()] = a;
    // Names of the hidden controls as they appear in the menu; Precision is a submenu.
    for (const char* text : {"RC cell references", "Precision", "Name demo", "Range demo"})
        ASSERT_TRUE(entries.contains(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(entries.contains(QStringLiteral("New")));  // still on the bar
    // A menu entry runs the same work as the hidden control.
    entries[QStringLiteral("Name demo")]->trigger();
    EXPECT_EQ(sheet().CellName(2, 1), QStringLiteral("PRICE"));
    EXPECT_TRUE(form->NameMode->isChecked());
    Q_EMIT bar->MoreMenu()->aboutToShow();
    // The RC entry mirrors the check box and unchecks it when triggered; the Precision submenu
    // picks 4 digits.
    for (QAction* a : bar->MoreMenu()->actions())
        if (a->text() == QStringLiteral("RC cell references")) {
            EXPECT_TRUE(a->isChecked());
            a->trigger();
        } else if (a->menu()) {
            for (QAction* p : a->menu()->actions())
                if (p->text() == QStringLiteral("4"))
                    p->trigger();
        }
    EXPECT_FALSE(form->NameMode->isChecked());
    EXPECT_EQ(sheet().CellNameMode(), nmA1);
    EXPECT_EQ(form->Fmt->value(), 4);

    // Wide again: all of them are back on the bar.
    form->resize(TForm1::kClientWidth, 500);
    QApplication::processEvents();
    for (QWidget* w : controls)
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(bar->MoreButton()->isVisible());
}

// ---------------------------------------------------------------------------
// Undo and redo

class WorkbenchUndoTest : public WorkbenchTest {
protected:
    // Types a text into a cell of a grid through its window and commits it with Enter.
    void type(TQelGridWidget* view, TQelSpreadGrid& grid, int col, int row, const QString& text)
    {
        // Key clicks need the window active and the view focused, or the editor never opens.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        view->setFocus();
        grid.FocusCell(col, row, true);
        // The first character opens the editor; the rest go to the editor itself.
        QTest::keyClicks(view, text.left(1));
        QApplication::processEvents();
        QWidget* editor = view->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        // Return commits the edit as one undo step.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Keys go to whatever has focus, as real shortcuts would; the combination is split into key
    // and modifiers.
    void keys(QKeyCombination k)
    {
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
    }
};

TEST_F(WorkbenchUndoTest, TypedEditIsOneStepAndFormulasFollow)
{
    start();
    show();
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Redo1->isEnabled());
    // B2 becomes 20, so D2 = 20 * 0.45 shows 9.00.
    type(form->QelSpreadGrid1View, sheet(), 2, 2, QStringLiteral("20"));  // B2: 12 -> 20
    EXPECT_EQ(sheet().Cells(2, 2), QStringLiteral("20"));
    EXPECT_EQ(shown(4, 2), QStringLiteral("9.00"));
    EXPECT_TRUE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Redo1->isEnabled());

    keys(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(sheet().Cells(2, 2), QStringLiteral("12"));
    EXPECT_EQ(shown(4, 2), QStringLiteral("5.40"));   // =B2*C2
    EXPECT_EQ(shown(2, 9), QStringLiteral("33.00"));  // =SUM(B2:B7)
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_TRUE(form->Redo1->isEnabled());

    keys(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(shown(4, 2), QStringLiteral("9.00"));
    // The sum rises by 8: 33 - 12 + 20 = 41.
    EXPECT_EQ(shown(2, 9), QStringLiteral("41.00"));
    keys(Qt::CTRL | Qt::Key_Z);
    // Ctrl+Shift+Z is the second Redo key.
    keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(sheet().Cells(2, 2), QStringLiteral("20"));

    // A formula typed over a number and undone: the number is back, and so are the
    // results that read it.
    type(form->QelSpreadGrid1View, sheet(), 3, 2, QStringLiteral("=B2/10"));  // C2
    EXPECT_EQ(shown(4, 2), QStringLiteral("40.00"));
    form->Undo1->trigger();
    EXPECT_EQ(sheet().Cells(3, 2), QStringLiteral("0.45"));
    // With C2 back at 0.45, D2 is 9.00 again.
    EXPECT_EQ(shown(4, 2), QStringLiteral("9.00"));
}

TEST_F(WorkbenchUndoTest, NewIsOneStep)
{
    start();
    show();
    // Clears through the button's handler directly.
    form->ClearButtonClick();
    EXPECT_EQ(sheet().Cells(1, 1), QString());
    ASSERT_TRUE(form->Undo1->isEnabled());
    form->Undo1->trigger();
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
    EXPECT_EQ(shown(6, 9), QStringLiteral("187.65"));
    EXPECT_EQ(shown(2, 13), QStringLiteral("33 pieces"));
    EXPECT_EQ(shown(7, 2), QStringLiteral("Tue 01/12/2026"));
    // The New was the only step, so nothing more can be undone.
    EXPECT_FALSE(form->Undo1->isEnabled());
    form->Redo1->trigger();
    EXPECT_EQ(sheet().Cells(1, 1), QString());
    EXPECT_EQ(shown(6, 9), QString());
    // Nothing to clear: no step.
    form->ClearButtonClick();
    form->Undo1->trigger();
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
}

TEST_F(WorkbenchUndoTest, EachGridHasItsOwnListAndOpenStartsAfresh)
{
    start();
    show();
    type(form->QelSpreadGrid1View, sheet(), 1, 8, QStringLiteral("main"));
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // The Edit actions follow the undo list of the visible grid.
    EXPECT_FALSE(form->Undo1->isEnabled());  // Sheet1 has nothing to undo
    type(form->SpreadSheet1View, *form->SpreadSheet1, 1, 1, QStringLiteral("7"));
    // B1 = 7 * 3 shows 21.00.
    type(form->SpreadSheet1View, *form->SpreadSheet1, 2, 1, QStringLiteral("=A1*3"));
    EXPECT_EQ(form->SpreadSheet1->GetShownText(2, 1), QStringLiteral("21.00"));
    form->TabSet1->setCurrentIndex(1);
    EXPECT_FALSE(form->Undo1->isEnabled());  // nor has Sheet2
    form->TabSet1->setCurrentIndex(0);
    // Undo on this page acts on SpreadSheet1's own list, newest step first.
    form->Undo1->trigger();
    EXPECT_EQ(form->SpreadSheet1->Cells(2, 1), QString());
    form->Undo1->trigger();
    EXPECT_EQ(form->SpreadSheet1->Cells(1, 1), QString());
    EXPECT_EQ(sheet().Cells(1, 8), QStringLiteral("main"));  // the main sheet's edit stays
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    EXPECT_TRUE(form->Undo1->isEnabled());

    dialogs.OpenAnswers << writeFile(QStringLiteral("one.csv"), "1,2\r\n");
    form->SpeedButton2Click();
    // Open empties the main sheet's undo and redo lists.
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Redo1->isEnabled());
}

// Every text of the shipped sheet's area (rows and columns with the headers).
QStringList sheetTexts(const TQelSpreadGrid& g, int rows = 16, int cols = 9)
{
    // Row-major texts with the headers; rows beyond the sheet are not read, so a sheet with fewer
    // rows gives a shorter list.
    QStringList t;
    for (int r = 0; r < std::min(rows, g.RowCount()); ++r)
        for (int c = 0; c < cols; ++c)
            t << g.Cells(c, r);
    return t;
}

// The formula texts of a whole sheet, by place.
std::vector<std::pair<QString, QString>> formulaTexts(const TQelSpreadGrid& g)
{
    // Formula texts keyed by "column,row", so a moved or changed formula shows as a difference.
    std::vector<std::pair<QString, QString>> out;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            if (g.Cells(c, r).startsWith(u'='))
                out.emplace_back(QStringLiteral("%1,%2").arg(c).arg(r), g.Cells(c, r));
    return out;
}

TEST_F(WorkbenchUndoTest, EditMenuCopiesAndPastesTheSelection)
{
    start();
    show();
    // Copy: the selected block only, not the sheet.
    sheet().FocusCell(2, 2, true);
    // Selects B2:C3 with B2 current.
    sheet().SetSelection(GridRect(2, 2, 3, 3));  // B2:C3
    form->Copy1->trigger();
    // Rows are joined by tabs and each ends with CRLF; the raw texts are copied, not the shown
    // ones.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12\t0.45\r\n5\t2.80\r\n"));

    // Paste: at the selection (D10, in the empty part), not at A1, as one undo step.
    const QStringList before = sheetTexts(sheet());
    // Focusing D10 collapses the selection to that cell.
    sheet().FocusCell(4, 10, true);
    form->Paste1->trigger();
    EXPECT_EQ(sheet().Cells(4, 10), QStringLiteral("12"));
    // The 2x2 block lands at D10:E11, so C3's 2.80 ends up in E11.
    EXPECT_EQ(sheet().Cells(5, 11), QStringLiteral("2.80"));
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
    EXPECT_EQ(sheet().Cells(2, 2), QStringLiteral("12"));
    ASSERT_TRUE(form->Undo1->isEnabled());
    form->Undo1->trigger();
    EXPECT_EQ(sheetTexts(sheet()), before);

    // A single value fills a selected block (the empty row 8).
    sheet().FocusCell(2, 2, true);
    form->Copy1->trigger();
    // A single cell copies without a trailing line end.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
    sheet().FocusCell(2, 8, true);
    // The selection B8:C8 is filled with the one copied value.
    sheet().SetSelection(GridRect(2, 8, 3, 8));
    form->Paste1->trigger();
    EXPECT_EQ(sheet().Cells(2, 8), QStringLiteral("12"));
    EXPECT_EQ(sheet().Cells(3, 8), QStringLiteral("12"));
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
    EXPECT_EQ(sheet().Cells(1, 8), QString());
}

TEST_F(WorkbenchUndoTest, EditMenuCutEmptiesTheSelectionAndUndoBringsItBack)
{
    start();
    show();
    const QStringList before = sheetTexts(sheet());
    const QString total = shown(6, 9);  // =SUM(F2:F7)

    // One number: only that cell goes, and what reads it follows.
    sheet().FocusCell(2, 2, true);  // B2 = 12
    form->Cut1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
    EXPECT_EQ(sheet().Cells(2, 2), QString());
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
    EXPECT_EQ(sheet().Cells(3, 2), QStringLiteral("0.45"));
    // With B2 empty, D2 = 0 * 0.45 shows 0.00, and the sum drops from 33 to 21.
    EXPECT_EQ(shown(4, 2), QStringLiteral("0.00"));   // =B2*C2
    EXPECT_EQ(shown(2, 9), QStringLiteral("21.00"));  // =SUM(B2:B7)
    ASSERT_TRUE(form->Undo1->isEnabled());
    form->Undo1->trigger();
    EXPECT_EQ(sheetTexts(sheet()), before);
    EXPECT_EQ(shown(4, 2), QStringLiteral("5.40"));
    EXPECT_EQ(shown(2, 9), QStringLiteral("33.00"));

    // A block of formulas: cut whole, and brought back whole by one Undo.
    sheet().FocusCell(4, 2, true);
    // Selects the block D2:F7, all formula columns.
    sheet().SetSelection(GridRect(4, 2, 6, 7));  // D2:F7
    form->Cut1->trigger();
    EXPECT_EQ(sheet().Cells(4, 2), QString());
    EXPECT_EQ(sheet().Cells(6, 7), QString());
    // G2 lies outside the block and keeps its date formula.
    EXPECT_EQ(sheet().Cells(7, 2), QStringLiteral("=46357"));
    EXPECT_EQ(shown(6, 9), QStringLiteral("0.00"));
    // The clipboard holds the formula texts of the cut block, row by row.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        QStringLiteral("=B2*C2\t=D2*$C$12\t=D2+E2\r\n")));
    form->Undo1->trigger();
    EXPECT_EQ(sheetTexts(sheet()), before);
    EXPECT_EQ(shown(6, 9), total);
    // Redo cuts the block again; the following Undo restores it once more.
    form->Redo1->trigger();
    EXPECT_EQ(sheet().Cells(4, 2), QString());
    form->Undo1->trigger();
    EXPECT_EQ(sheetTexts(sheet()), before);
}

TEST_F(WorkbenchUndoTest, RowKeysAreUndoneWithEveryFormulaAsBefore)
{
    start();
    show();
    form->QelSpreadGrid1View->setFocus();
    const QStringList before = sheetTexts(sheet());
    // Formula texts by place must match exactly after each undo, so references shifted by a row
    // key must be shifted back.
    const auto formulas = formulaTexts(sheet());
    const int rows = sheet().RowCount();
    const QString vat = shown(5, 2);  // =D2*$C$12

    // Each case names the key and the row it acts on.
    struct Case {
        const char* what;
        Qt::Key key;
        int row;
    };
    // Insert inside the summed rows; delete a row that formulas read (the rate in C12)
    // and one inside the sums.
    for (const Case& k :
         {Case{"insert", Qt::Key_Insert, 3}, Case{"delete rate", Qt::Key_Delete, 12},
          Case{"delete item", Qt::Key_Delete, 4}}) {
        SCOPED_TRACE(k.what);
        sheet().FocusCell(1, k.row, true);
        QTest::keyClick(form->QelSpreadGrid1View, k.key);
        // The key must have changed the sheet before its undo is tested.
        ASSERT_NE(sheet().RowCount(), rows);
        ASSERT_NE(sheetTexts(sheet()), before);
        ASSERT_TRUE(form->Undo1->isEnabled());
        form->Undo1->trigger();
        EXPECT_EQ(sheet().RowCount(), rows);
        EXPECT_EQ(sheetTexts(sheet()), before);
        // Every formula returns to its old place with its old text.
        EXPECT_EQ(formulaTexts(sheet()), formulas);
        EXPECT_EQ(shown(5, 2), vat);
        EXPECT_EQ(shown(6, 9), QStringLiteral("187.65"));
        // Row headers must again read 1, 2, 3 and on.
        for (int r = 1; r < sheet().RowCount(); ++r)
            ASSERT_EQ(sheet().Cells(0, r), QString::number(r)) << r;
        // Redo does the key's work again.
        ASSERT_TRUE(form->Redo1->isEnabled());
        // Redo repeats the key's effect and changes the row count again.
        form->Redo1->trigger();
        EXPECT_NE(sheet().RowCount(), rows);
        form->Undo1->trigger();
        EXPECT_EQ(formulaTexts(sheet()), formulas);
    }

    // Steps come back in order: a typed edit, then an inserted row above it.
    type(form->QelSpreadGrid1View, sheet(), 2, 5, QStringLiteral("4"));  // B5: 1 -> 4
    form->QelSpreadGrid1View->setFocus();
    sheet().FocusCell(1, 2, true);
    QTest::keyClick(form->QelSpreadGrid1View, Qt::Key_Insert);
    // The inserted row pushed the edit down to B6.
    EXPECT_EQ(sheet().Cells(2, 6), QStringLiteral("4"));
    form->Undo1->trigger();
    EXPECT_EQ(sheet().Cells(2, 5), QStringLiteral("4"));
    // The second Undo reverses the typed edit, after the inserted row is gone.
    form->Undo1->trigger();
    EXPECT_EQ(sheetTexts(sheet()), before);
    EXPECT_EQ(shown(2, 9), QStringLiteral("33.00"));

    // A deleted row's cell name comes back with it, and the formulas that use it.
    ASSERT_TRUE(sheet().SetCellName(3, 12, QStringLiteral("RATE")));
    sheet().SetCells(4, 8, QStringLiteral("=RATE*100"));
    // E8 shows the named rate times 100.
    ASSERT_EQ(shown(4, 8), QStringLiteral("21.00"));
    form->QelSpreadGrid1View->setFocus();
    sheet().FocusCell(1, 12, true);
    QTest::keyClick(form->QelSpreadGrid1View, Qt::Key_Delete);
    // Deleting row 12 removes the name with the row.
    EXPECT_EQ(sheet().FindCellName(QStringLiteral("RATE")), (TGridCoord{-1, -1}));
    form->Undo1->trigger();
    EXPECT_EQ(sheet().CellName(3, 12), QStringLiteral("RATE"));
    EXPECT_EQ(shown(4, 8), QStringLiteral("21.00"));
    // Cleared so the later snapshots match the ones taken at the start.
    sheet().SetCells(4, 8, QString());

    // Ctrl+Delete in the editor takes the row with the typed text; undone, the row comes
    // back as it was before the typing.
    form->QelSpreadGrid1View->setFocus();
    sheet().FocusCell(4, 7, true);  // D7 = B7*C7
    // "+" opens the editor over D7's formula with the typed text.
    QTest::keyClicks(form->QelSpreadGrid1View, QStringLiteral("+"));
    QApplication::processEvents();
    ASSERT_NE(form->QelSpreadGrid1View->ActiveEditor(), nullptr);
    QTest::keyClicks(form->QelSpreadGrid1View->ActiveEditor(), QStringLiteral("1"));
    // Ctrl+Delete in the editor deletes the whole row.
    QTest::keyClick(form->QelSpreadGrid1View->ActiveEditor(), Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    // One row fewer proves the key reached the row command.
    ASSERT_EQ(sheet().RowCount(), rows - 1);
    form->Undo1->trigger();
    // Undo brings the row back with its formula, not with the half-typed text.
    EXPECT_EQ(sheet().Cells(4, 7), QStringLiteral("=B7*C7"));
    EXPECT_EQ(sheetTexts(sheet()), before);
    EXPECT_EQ(formulaTexts(sheet()), formulas);

    // An edit after an undone row key: undoing back over the undone row takes no row
    // away a second time.
    sheet().FocusCell(1, 3, true);
    QTest::keyClick(form->QelSpreadGrid1View, Qt::Key_Insert);
    form->Undo1->trigger();
    ASSERT_EQ(sheetTexts(sheet()), before);
    // An edit made after the undo, to check the undo list stays consistent.
    type(form->QelSpreadGrid1View, sheet(), 1, 8, QStringLiteral("x"));
    // Undo everything: the row count must end as it started, with no row removed twice.
    while (form->Undo1->isEnabled())
        form->Undo1->trigger();
    EXPECT_EQ(sheet().RowCount(), rows);
    EXPECT_EQ(sheetTexts(sheet()), before);
}

TEST_F(WorkbenchUndoTest, TabInTheEditorCommitsAndMovesTheFocusOn)
{
    start();
    show();
    TQelGridWidget* view = form->QelSpreadGrid1View;
    struct Case {
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* shownText;
    };
    // Tab and Shift+Tab both commit; "=B2*2" gives 12 * 2 = 24.00.
    for (const Case& k : {Case{"abc", Qt::Key_Tab, Qt::NoModifier, "abc"},
                          Case{"=B2*2", Qt::Key_Backtab, Qt::ShiftModifier, "24.00"}}) {
        SCOPED_TRACE(k.text);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        view->setFocus();
        sheet().FocusCell(1, 8, true);  // A8, the empty row
        const QString text = QString::fromLatin1(k.text);
        QTest::keyClicks(view, text.left(1));
        QApplication::processEvents();
        QWidget* editor = view->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, k.key, k.modifiers);
        QApplication::processEvents();
        // The committed raw text equals what was typed.
        EXPECT_EQ(sheet().Cells(1, 8), text);
        EXPECT_EQ(shown(1, 8), QString::fromLatin1(k.shownText));
        EXPECT_FALSE(sheet().EditMode());
        EXPECT_EQ(view->ActiveEditor(), nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Focus has left the view and all its children.
        EXPECT_TRUE(focus != view && !view->isAncestorOf(focus))
            << focus->metaObject()->className();
        // Later keys do not reach the cell.
        QTest::keyClicks(focus, QStringLiteral("xyz"));
        // Keys sent after the commit never reach the cell.
        EXPECT_EQ(sheet().Cells(1, 8), text);
    }
    // Each text was one step.
    form->Undo1->trigger();
    // Undoing the second commit restores the first text.
    EXPECT_EQ(sheet().Cells(1, 8), QStringLiteral("abc"));
    form->Undo1->trigger();
    EXPECT_EQ(sheet().Cells(1, 8), QString());

    // A grid that validates its cells (the library page) validates, then moves on too.
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    TQelGridWidget* lib = form->LibGridView;
    // A stale message, which a successful validation must clear.
    form->SetStatusText(1, QStringLiteral("old"));
    lib->setFocus();
    form->LibGrid->FocusCell(1, 2, true);
    QTest::keyClicks(lib, QStringLiteral("7"));
    QApplication::processEvents();
    ASSERT_NE(lib->ActiveEditor(), nullptr);
    QTest::keyClicks(lib->ActiveEditor(), QStringLiteral("5"));
    QTest::keyClick(lib->ActiveEditor(), Qt::Key_Tab);
    QApplication::processEvents();
    // The typed "7" and "5" commit as 75.
    EXPECT_EQ(form->LibGrid->Cells(1, 2), QStringLiteral("75"));
    EXPECT_EQ(lib->ActiveEditor(), nullptr);
    EXPECT_EQ(form->StatusText(1), QString());
    QWidget* focus = QApplication::focusWidget();
    // Focus leaves the library grid and its children.
    EXPECT_TRUE(focus && focus != lib && !lib->isAncestorOf(focus));
}

TEST_F(WorkbenchUndoTest, NothingIsEvaluatedWhileAFormulaIsTyped)
{
    start();
    show();
    TQelGridWidget* view = form->QelSpreadGrid1View;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    view->setFocus();
    sheet().FocusCell(1, 8, true);
    QTest::keyClicks(view, QStringLiteral("="));
    QApplication::processEvents();
    QWidget* editor = view->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    // Half-typed formulas: no error is reported on the way.
    for (const char* part : {"S", "UM", "(", "B2", ":", "B3", ")"}) {
        QTest::keyClicks(editor, QString::fromLatin1(part));
        // repaint() paints at once with the half-typed text in the editor.
        form->repaint();
        QApplication::processEvents();
        EXPECT_EQ(form->StatusText(1), QString()) << part;
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // SUM(B2:B3) = 12 + 5 shows 17.00.
    EXPECT_EQ(shown(1, 8), QStringLiteral("17.00"));
    EXPECT_EQ(form->StatusText(1), QString());

    // A committed error is shown, and goes when the next commit succeeds.
    type(view, sheet(), 2, 8, QStringLiteral("=NOSUCH(1)"));
    // A committed error puts a message in the status bar.
    EXPECT_FALSE(form->StatusText(1).isEmpty());
    type(view, sheet(), 3, 8, QStringLiteral("=1+1"));
    // The successful commit clears that message.
    EXPECT_EQ(shown(3, 8), QStringLiteral("2.00"));
    EXPECT_EQ(form->StatusText(1), QString());

    // Open clears it too.
    type(view, sheet(), 2, 8, QStringLiteral("=NOSUCH(2)"));
    ASSERT_FALSE(form->StatusText(1).isEmpty());
    dialogs.OpenAnswers << writeFile(QStringLiteral("one.csv"), "1,2\r\n");
    // Open also clears a message left by an error.
    form->Open1->trigger();
    EXPECT_EQ(form->StatusText(1), QString());
}

// ---------------------------------------------------------------------------
// Pictures

TEST_F(WorkbenchTest, PaintedSheetHighlightsTheCurrentCellsHeaders)
{
    start();
    show();
    sheet().FocusCell(3, 4, true);
    // The move has reached the window once the status bar names the cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->StatusText(0) == QStringLiteral("C4"); }, 5000));
    // The image is of the whole window, so viewport points are mapped into it below.
    const QImage img = form->grab().toImage();
    QWidget* vp = form->QelSpreadGrid1View->viewport();
    // The share of a cell's pixels in a colour.
    auto share = [&](int col, int row, const QColor& colour) {
        const TRect r = sheet().CellRect(col, row);
        int n = 0, all = 0;
        for (int x = r.Left; x < r.Right; ++x)
            for (int y = r.Top; y < r.Bottom; ++y, ++all)
                n += img.pixelColor(vp->mapTo(form.get(), QPoint(x, y))) == colour;
        // An empty rectangle gives 0 rather than a division by zero.
        return all ? double(n) / all : 0.0;
    };
    const QColor highlight(244, 183, 121);
    // More than half of each header cell is in the highlight colour.
    EXPECT_GT(share(3, 0, highlight), 0.5);  // column C's header
    EXPECT_GT(share(0, 4, highlight), 0.5);  // row 4's header
    // The neighbouring headers carry none of it.
    EXPECT_EQ(share(2, 0, highlight), 0.0);
    EXPECT_EQ(share(0, 3, highlight), 0.0);
    // The header text of the current column is red.
    const TRect h = sheet().CellRect(3, 0);
    bool red = false;
    for (int x = h.Left; x < h.Right && !red; ++x)
        for (int y = h.Top; y < h.Bottom && !red; ++y) {
            const QColor c = img.pixelColor(vp->mapTo(form.get(), QPoint(x, y)));
            // A clearly red pixel, high red with low green and blue, marks the header text.
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
    // The status bar names the cell on screen.
    EXPECT_EQ(form->StatusText(0), QStringLiteral("C4"));
    EXPECT_TRUE(form->StatusPanel0->isVisible());
}

// Collects the regions painted on a widget.
class TPaintSpy : public QObject {
public:
    // The union of all regions painted while installed.
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(e)->region();
        // Returning false lets the paint event go through.
        return false;
    }
};

TEST_F(WorkbenchTest, MovingTheCurrentCellRepaintsBothPairsOfHeaders)
{
    start();
    show();
    QWidget* vp = form->QelSpreadGrid1View->viewport();
    TPaintSpy spy;
    // Records the viewport's paints from now on.
    vp->installEventFilter(&spy);
    sheet().FocusCell(2, 2, true);
    // The first move painted, the second one's painting is recorded alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.Painted.isEmpty(); }, 5000));
    // Any paint still pending from the first move runs now, before the record is reset.
    QCoreApplication::processEvents();
    spy.Painted = QRegion();
    // The whole viewport rectangle, used to tell a partial repaint from a full one.
    const QRect whole = vp->rect();
    sheet().FocusCell(5, 7, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.Painted.isEmpty(); }, 5000));
    vp->removeEventFilter(&spy);
    auto centre = [&](int col, int row) {
        const TRect r = sheet().CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    ASSERT_FALSE(spy.Painted.isEmpty());
    EXPECT_NE(spy.Painted.boundingRect(), whole);  // a partial repaint
    // Both the old headers (column B, row 2) and the new ones (column E, row 7) were repainted.
    for (const QPoint p : {centre(2, 0), centre(0, 2), centre(5, 0), centre(0, 7)})
        EXPECT_TRUE(spy.Painted.contains(p)) << p.x() << "," << p.y();
    // Column C's header was never current, so it is not repainted.
    EXPECT_FALSE(spy.Painted.contains(centre(3, 0)));
}

TEST_F(WorkbenchTest, FirstPaintIsReported)
{
    start();
    int calls = 0;
    // Set before show so the very first paint is caught.
    form->OnFirstPaint = [&] { ++calls; };
    show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    EXPECT_EQ(calls, 1);
    // A later paint (and whatever it posts) reports nothing.
    form->QelSpreadGrid1View->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

}  // namespace
