// TForm1: the workbench's main window.
//
// Five spreadsheet grids on four pages (the main sheet with its toolbar, two sheets that
// refer to each other, a library page and a string page), a menu, and a status bar whose
// panel 0 names the current cell and panel 1 shows the last error or message. The window
// builds its widgets and wires them to the handlers below; the handlers call the grids.
//
// Construction builds everything and then runs FormCreate, which loads "spread.csv" from
// the current folder. Questions to the user (file names, input) go through the
// IWorkbenchDialogs given at construction.
//
//   Uzelk.cpp          layout, grid settings, start-up, the file and view commands
//   UzelkCommands.cpp  the commands and demonstrations that change cells (Edit menu,
//                      cell name, insert sum, the demonstration buttons)
//   UzelkUndo.cpp      Undo and Redo, with the row keys' steps of the main sheet
//   UzelkPrint.cpp     the main sheet's print settings, print preview and printing
#pragma once

#include "CellSource.h"
#include "Grids.h"
#include "WorkbenchDialogs.h"
// ---- libraries and binders ----
#include "MathLib.h"
#include "MiscMathLib.h"
#include "ZuvMathsLib.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QToolButton;
class TBrush;
class TOverflowBar;
class TFont;
class TQelGridPrint;
class TQelGridUndoRedo;
class TQelGridWidget;
class TQelSpreadGrid;
// ---- help and about windows ----
class THelp;
class TAbout;

class TForm1 : public QMainWindow {
public:
    // dialogs: not owned, must outlive the window; null uses Qt's dialogs.
    explicit TForm1(IWorkbenchDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // The size of the area below the menu bar (pages and status bar).
    static constexpr int kClientWidth = 774;
    static constexpr int kClientHeight = 486;

    // ---- Components (names as in the window description) ----------------------------
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    // The row of Panel1's controls; in a narrow window the controls that do not fit are
    // offered by its ">>" button.
    TOverflowBar* Panel1Bar = nullptr;

    QToolButton* ClearButton = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SetCellName = nullptr;
    QToolButton* SumButton = nullptr;
    QCheckBox* ShowForm = nullptr;
    QCheckBox* NameMode = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* Fmt = nullptr;
    QPushButton* NameDemo = nullptr;
    QPushButton* RangeDemo = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

    QStackedWidget* Notebook1 = nullptr;
    QTabBar* TabSet1 = nullptr;

    // The grids (owned by the window) and the widgets that show them.
    std::unique_ptr<TQelSpreadGrid> QelSpreadGrid1;
    std::unique_ptr<TQelSpreadGrid> SpreadSheet1;
    std::unique_ptr<TQelSpreadGrid> SpreadSheet2;
    std::unique_ptr<TQelSpreadGrid> LibGrid;
    std::unique_ptr<TQelSpreadGrid> StringGrid;
    TQelGridWidget* QelSpreadGrid1View = nullptr;
    TQelGridWidget* SpreadSheet1View = nullptr;
    TQelGridWidget* SpreadSheet2View = nullptr;
    TQelGridWidget* LibGridView = nullptr;
    TQelGridWidget* StringGridView = nullptr;

    QLabel* StatusPanel0 = nullptr;  // StatusBar1.Panels[0]: the current cell's name
    QLabel* StatusPanel1 = nullptr;  // StatusBar1.Panels[1]: the last error or message

    QMenu* File1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* PrintPreview1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Functions1 = nullptr;
    QAction* About2 = nullptr;

    // ---- keyboard access (UzelkKeys.cpp) ----
    // The Sheet menu repeats the main page's toolbar (cell name, insert sum, the two
    // check boxes and the demonstrations), the View menu switches pages: Ctrl+PgDown or
    // Ctrl+Tab to the next, Ctrl+PgUp or Ctrl+Shift+Tab to the previous (wrapping round),
    // wherever the keyboard is in the window.
    QMenu* Sheet1 = nullptr;
    QMenu* View1 = nullptr;
    QAction* CellName1 = nullptr;
    QAction* InsertSum1 = nullptr;
    QAction* ShowFormulas1 = nullptr;
    QAction* RcReferences1 = nullptr;
    QAction* NameDemo1 = nullptr;
    QAction* RangeDemo1 = nullptr;
    QAction* NextPage1 = nullptr;
    QAction* PreviousPage1 = nullptr;
    // Shows the page `step` pages on from the one shown (wrapping round).
    void StepPage(int step);

    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;

    // The text of status panel 0 or 1.
    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString& text);

    // Called once, when the main sheet is painted for the first time (start-up timing).
    std::function<void()> OnFirstPaint;

    // ---- Handlers: start-up, files, view ------------------------------------------------
    void FormCreate();
    void ClearButtonClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // Replaces the main sheet by the file's cells, read in the format its extension names
    // (SheetFiles.h), and recalculates; a failure is shown in status panel 1 and keeps
    // the sheet when the file cannot be opened at all. File > Open and a file named on
    // the command line come here.
    void OpenFile(const QString& fileName);
    // The file the main sheet was opened from or saved to last (absolute), or empty.
    QString FileName() const { return FFileName; }
    void Exit1Click();
    void ShowFormClick();
    void NameModeClick();
    void FmtChange();
    void TabSet1Change(int NewTab, bool& AllowChange);
    void QelSpreadGrid1SelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void UpdateStatusBar(int acol, int arow);
    void QelSpreadGrid1GridHint(TObject* Sender, int Arow, int Acol, QString& hintstr);
    void QelSpreadGrid1CellFormat(TObject* Sender, int ACol, int Arow, QString& format,
                                  bool& datetype);
    void QelSpreadGrid1IsCustomFunction(QString& func, bool& match);
    void QelSpreadGrid1CalcCustomFunction(QString& func, double& param);
    void QelSpreadGrid1AutoInsertRow(TObject* Sender, int ARow);
    void QelSpreadGrid1AutoDeleteRow(TObject* Sender, int ARow);
    void QelSpreadGrid1FileProgress(TObject* Sender, int Progress);

    // ---- printing ----
    // The main sheet's printer and its print settings (no border lines, pages not
    // centred, "MS Sans Serif" fonts of height -11). File > Print preview and Print
    // (Ctrl+P) print the part of the sheet that holds text, with its headers; the
    // dialogs go through Dialogs().
    std::unique_ptr<TQelGridPrint> QelSpreadGrid1Print;
    void PrintPreview1Click();
    void Print1Click();
    // The range printed: the fixed row and column through the last row and column
    // holding text.
    TGridRect PrintRange() const;

    // ---- Handlers: commands and demonstrations (UzelkCommands.cpp) ----------------------
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SpeedButton4Click();
    void About2Click();
    void SetCellNameClick();
    void SumButtonClick();
    void SpeedButton5Click();
    void RangeDemoClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void QelSpreadGrid1FormulaError(TObject* Sender, int aCol, int aRow, const QString& S);
    void LibGridGetCellColor(TObject* Sender, int ARow, int ACol, TGridDrawState AState,
                             TBrush& ABrush, TFont& AFont);
    void LibGridCellValidate(TObject* Sender, int Col, int Row, QString& Value, bool& Valid);
    void StringGridCanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);

    IWorkbenchDialogs& Dialogs() const { return *FDialogs; }

    // ---- undo and redo ----
    // Every grid has its own undo list; the Edit menu's Undo and Redo (Ctrl+Z, Ctrl+Y and
    // Ctrl+Shift+Z) work on the grid of the page shown. A typed edit and a New are one
    // step each; the formulas that read the restored cells are recalculated.
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    void Undo1Click();
    void Redo1Click();
    // The grid Undo and Redo work on: the one on the page shown.
    TQelSpreadGrid* ActiveGrid() const;
    TQelGridUndoRedo* UndoList(TQelSpreadGrid* grid) const;
    // Enables Undo and Redo as the active grid's list allows.
    void UpdateUndoActions();
    // A row inserted or deleted with the Insert or Delete key is one step of the main
    // sheet's list too: undone, the row goes out (or comes back with its texts) and every
    // formula text is again what it was before the key.

    // ---- libraries, binders, help and about ----
    // The function libraries and binders the window owns. SpreadSheet1 and SpreadSheet2
    // reach each other by name through GridBinder1; SpreadSheet2 and LibGrid use the
    // number libraries of LibBinder1, StringGrid the text library of LibBinder2.
    TMiscMathLib MiscMathLib1;
    TFinanceMathLib FinanceMathLib1;
    TZuvMathsLib ZuvMathsLib1;
    TStringMathLib StringMathLib1;
    TLibBinder LibBinder1;
    TLibBinder LibBinder2;
    TGridBinder GridBinder1;
    // The help and about windows (not owned; null until set, and then the Help button
    // and the About item do nothing).
    THelp* Help = nullptr;
    TAbout* About = nullptr;
    void SetHelpWindows(THelp* help, TAbout* about);
    // Runs a demonstration by name ("name", "range", "intergrid", "library", "string"),
    // shows its page and names the page's current cell in the status bar; false for an
    // unknown name.
    bool RunDemo(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenu();
    void buildKeyboardMenus();
    void connectKeyboardMenus();
    QWidget* buildMainPage();
    QWidget* buildInterGridPage();
    QWidget* buildButtonPage(QFrame*& panel, QPushButton*& button, const QString& caption,
                             TQelGridWidget*& view, TQelSpreadGrid* grid);
    void configureGrids();
    void configurePrinting();
    void printSheet(QPrinter& printer);
    void connectControls();
    void centreOnScreen();
    void commitEdit();

    // ---- undo and redo ----
    void setupUndo();
    void undoRedo(bool redo);
    std::unique_ptr<TQelGridUndoRedo> FUndoLists[5];  // by grid, in the order of ActiveGrid's pages
    // A row step of the main sheet. It holds an empty bracket in the sheet's list, so that
    // it takes its turn among the text steps; it is found by the list's level after it.
    struct TRowStep {
        bool Insert = true;   // a row went in at Row (else the row at Row went out)
        bool Removed = true;  // a delete took the row out (else it only emptied its cells)
        bool Done = true;     // the row operation is in effect (not undone)
        int Row = 0;
        std::vector<QString> RowTexts;             // the deleted row's texts
        std::vector<TCellNameList::TEntry> Names;  // the deleted row's cell names
        std::vector<std::pair<int64_t, QString>>
            Formulas;  // (row << 32 | col, text) before the key
    };
    std::map<int, TRowStep> FRowSteps;
    // The cell names a New took away, by the main sheet's list level after the New.
    std::map<int, std::vector<TCellNameList::TEntry>> FNamesOfNew;
    void namesOfNew(bool redo, int levelBefore);
    TRowStep FPendingRowStep;
    void rowKeyStarting(bool insert, int row);
    void rowKeyDone(bool insert, int row);
    bool undoRowStep(bool redo);
    void applyRowStep(const TRowStep& step, bool redo);
    int FRowCountBefore = 0;
    // ---- libraries and binders ----
    void setupBinders();
    IWorkbenchDialogs* FDialogs = nullptr;
    std::unique_ptr<TQtWorkbenchDialogs> FOwnDialogs;
    bool FPainted = false;
    bool FLoading = false;  // an Open is reading its file (progress in the status bar)
    QString FFileName;      // see FileName()
};
