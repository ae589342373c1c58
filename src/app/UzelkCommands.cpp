// TForm1: the commands and demonstrations that write cells, and the callbacks of the
// library and string pages.
#include "Uzelk.h"

#include "Canvas.h"
#include "QelGridUndo.h"
#include "QelGridWidget.h"
#include "QelSprd.h"
#include "SysUtils.h"
#include "UAbout.h"
#include "UHelp.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

// ---- commands and demonstrations ----
// Cut, Copy and Paste work on the selection of the grid on the page shown (the main
// sheet on the main page), through the system clipboard. A cut and a paste are one undo
// step each (the grid brackets them); an open editor's text is committed first.
namespace {

// Above this many cells a cut recalculates the whole grid instead of cell by cell.
constexpr int64_t kCutRecalcWholeAbove = 64;

}  // namespace

void TForm1::Cut1Click()
{
    TQelSpreadGrid* grid = ActiveGrid();
    if (!grid)
        return;
    if (grid->EditMode())
        grid->HideInplaceEdit();
    grid->CutSelectionToClipboard();
    // The cut empties the cells as plain texts: the formulas that read them, and the
    // calculated state of formulas that were cut, are brought up to date here.
    const TGridRect s = grid->Selection();
    if (int64_t(s.Right - s.Left + 1) * int64_t(s.Bottom - s.Top + 1) > kCutRecalcWholeAbove) {
        grid->Recalc();
    } else {
        for (int r = s.Top; r <= s.Bottom; ++r)
            for (int c = s.Left; c <= s.Right; ++c)
                grid->DoCellEdited(c, r);
    }
    UpdateUndoActions();
}

void TForm1::Copy1Click()
{
    TQelSpreadGrid* grid = ActiveGrid();
    if (!grid)
        return;
    if (grid->EditMode())
        grid->HideInplaceEdit();
    grid->CopySelectionToClipboard();
}

void TForm1::Paste1Click()
{
    TQelSpreadGrid* grid = ActiveGrid();
    if (!grid)
        return;
    if (grid->EditMode())
        grid->HideInplaceEdit();
    try {
        grid->PasteSelectionFromClipboard();
    } catch (const Exception& e) {
        StatusPanel1->setText(e.Message());
    }
    UpdateUndoActions();
}

void TForm1::SetHelpWindows(THelp* help, TAbout* about)
{
    Help = help;
    About = about;
}

namespace {

// Shows a secondary window without making it modal, or brings it forward when it is
// shown already.
void showWindow(QWidget* w)
{
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace

void TForm1::SpeedButton4Click() { showWindow(Help); }

void TForm1::About2Click() { showWindow(About); }

void TForm1::setupBinders()
{
    LibBinder1.AddLib(&MiscMathLib1);
    LibBinder1.AddLib(&FinanceMathLib1);
    LibBinder1.AddLib(&ZuvMathsLib1);
    LibBinder2.AddLib(&StringMathLib1);
    GridBinder1.AddGrid(QStringLiteral("Sheet1"), SpreadSheet1.get());
    GridBinder1.AddGrid(QStringLiteral("Sheet2"), SpreadSheet2.get());
    SpreadSheet1->SetBinder(&GridBinder1);
    SpreadSheet2->SetBinder(&GridBinder1);
    SpreadSheet2->SetLibs(&LibBinder1);
    LibGrid->SetLibs(&LibBinder1);
    StringGrid->SetLibs(&LibBinder2);
}

bool TForm1::RunDemo(const QString& name)
{
    struct Demo {
        const char* name;
        QWidget* page;
        void (TForm1::*run)();
        TQelSpreadGrid* grid;
    };
    const Demo demos[] = {
        {"name", TabSheet1, &TForm1::SpeedButton5Click, QelSpreadGrid1.get()},
        {"range", TabSheet1, &TForm1::RangeDemoClick, QelSpreadGrid1.get()},
        {"intergrid", TabSheet2, &TForm1::Button3Click, SpreadSheet1.get()},
        {"library", TabSheet3, &TForm1::Button1Click, LibGrid.get()},
        {"string", TabSheet4, &TForm1::Button2Click, StringGrid.get()},
    };
    for (const Demo& d : demos) {
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) != 0)
            continue;
        PageControl1->setCurrentWidget(d.page);
        (this->*d.run)();
        UpdateStatusBar(d.grid->Col(), d.grid->Row());
        return true;
    }
    return false;
}

void TForm1::SetCellNameClick()
{
    commitEdit();
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    const int col = sheet.Col();
    const int row = sheet.Row();
    QString value = sheet.CellName(col, row);
    if (!FDialogs->InputQuery(this, QStringLiteral("Cell name"), QStringLiteral("Name:"), value))
        return;
    if (value == sheet.CellName(col, row)) {
        UpdateStatusBar(col, row);
        return;
    }
    // A name the list refuses (empty, not starting with a letter, readable as a cell
    // reference, or taken by another cell) leaves the cell as it was and says so.
    if (!sheet.SetCellName(col, row, value))
        SetStatusText(1, QStringLiteral("Invalid cell name: ") + value);
    else
        SetStatusText(1, QString());
    UpdateStatusBar(col, row);
}

void TForm1::SumButtonClick()
{
    commitEdit();
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    const TGridRect s = sheet.Selection();
    const int target = s.Bottom + 1;
    // A selection down to the last row has no row below it: the sheet grows by one row
    // so that the sums have somewhere to go.
    if (target >= sheet.RowCount())
        sheet.SetRowCount(target + 1);
    TQelGridUndoRedo* list = sheet.UndoRedo();
    if (list)
        list->StartSequence();
    for (int c = s.Left; c <= s.Right; ++c) {
        TGridRect column;
        column.Left = column.Right = c;
        column.Top = s.Top;
        column.Bottom = s.Bottom;
        const QString formula =
            QStringLiteral("=SUM(") + sheet.RangeToName(column) + QStringLiteral(")");
        if (list)
            list->RegisterChange(c, target, sheet.Cells(c, target), formula);
        sheet.SetCells(c, target, formula);
    }
    if (list)
        list->StopSequence();
    sheet.Recalc();
    UpdateUndoActions();
}

void TForm1::SpeedButton5Click()
{
    commitEdit();
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    NameMode->setChecked(true);
    sheet.ClearNormalCells();
    sheet.SetCellNameMode(nmRC);
    sheet.SetCells(1, 1, QStringLiteral("Price"));
    sheet.SetCells(1, 2, QStringLiteral("Tax"));
    sheet.SetCellAsFloat(2, 1, 100);
    sheet.SetCellAsFloat(2, 2, 15);
    sheet.SetCellName(2, 1, QStringLiteral("PRICE"));
    sheet.SetCellName(2, 2, QStringLiteral("TAX"));
    sheet.SetCells(2, 3, QStringLiteral("=PRICE+(PRICE*TAX/100)"));
    sheet.SetCellAsFloat(3, 1, 100);
    sheet.SetCellAsFloat(3, 2, 15);
    sheet.SetCells(3, 3, QStringLiteral("=R1C3+(R1C3*R2C3/100)"));
    sheet.Recalc();
    // The cells were replaced wholesale: the steps before refer to other contents.
    if (TQelGridUndoRedo* list = sheet.UndoRedo())
        list->Reset();
    UpdateUndoActions();
}

void TForm1::RangeDemoClick()
{
    constexpr int N = 100;
    commitEdit();
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    NameMode->setChecked(true);
    // The sheet is not shown while it is rebuilt cell by cell.
    QelSpreadGrid1View->SetGrid(nullptr);
    sheet.SetRowCount(N + 1);
    sheet.ClearNormalCells();
    sheet.SetAutoRecalc(false);
    sheet.SetCellNameMode(nmRC);
    for (int i = 1; i <= N; ++i) {
        const QString range = QStringLiteral("(R%1C1:R%2C1)").arg(i).arg(N);
        sheet.SetCellAsInteger(1, i, i);
        sheet.SetCells(2, i, QStringLiteral("=SUM") + range);
        sheet.SetCells(3, i, QStringLiteral("=AVERAGE") + range);
        sheet.SetCells(4, i, QStringLiteral("=MIN") + range);
        sheet.SetCells(5, i, QStringLiteral("=MAX") + range);
        if (i < N)
            sheet.SetCells(6, i, QStringLiteral("=STDEV") + range);
    }
    sheet.InsertRows(1, 1, true);
    sheet.SetAutoHeaders(true);
    sheet.SetCells(2, 1, QStringLiteral("SUM"));
    sheet.SetCells(3, 1, QStringLiteral("AVERAGE"));
    sheet.SetCells(4, 1, QStringLiteral("MIN"));
    sheet.SetCells(5, 1, QStringLiteral("MAX"));
    sheet.SetCells(6, 1, QStringLiteral("STDEV"));
    sheet.Recalc();
    sheet.SetAutoRecalc(true);
    if (TQelGridUndoRedo* list = sheet.UndoRedo())
        list->Reset();
    QelSpreadGrid1View->SetGrid(&sheet);
    QelSpreadGrid1View->viewport()->update();
    UpdateUndoActions();
}

void TForm1::Button3Click()
{
    // The first sheet is shown; the tab set below keeps the tab it has.
    Notebook1->setCurrentIndex(0);
    for (TQelSpreadGrid* g : {SpreadSheet1.get(), SpreadSheet2.get()})
        if (g->EditMode())
            g->HideInplaceEdit();
    TQelSpreadGrid& s1 = *SpreadSheet1;
    TQelSpreadGrid& s2 = *SpreadSheet2;
    s1.SetCellAsFloat(1, 1, 1);
    s1.SetCellAsFloat(1, 2, 2);
    s1.SetCellAsFloat(1, 3, 3);
    s2.SetCellAsFloat(1, 1, 4);
    s2.SetCellAsFloat(1, 2, 5);
    s2.SetCellAsFloat(1, 3, 6);
    s1.SetCells(2, 4, QStringLiteral("=SUM(A1:A3)"));
    s2.SetCells(2, 4, QStringLiteral("=SUM(A1:A3)"));
    s1.SetCells(1, 4, QStringLiteral("Sum of sheet 1"));
    s1.SetCells(1, 5, QStringLiteral("Sum of sheet 2"));
    s2.SetCells(1, 4, QStringLiteral("Sum of sheet 2"));
    s2.SetCells(1, 5, QStringLiteral("Sum of sheet 1"));
    s1.SetCells(2, 5, QStringLiteral("=SUM(Sheet2!A1:A3)"));
    s2.SetCells(2, 5, QStringLiteral("=SUM(Sheet1!A1:A3)"));
    s1.SetCells(1, 6, QStringLiteral("Sum"));
    s1.SetCells(2, 6, QStringLiteral("=B4 + B5"));
    s2.SetCells(1, 6, QStringLiteral("Sum"));
    s2.SetCells(2, 6, QStringLiteral("=B4 + B5"));
    s1.Recalc();
    s2.Recalc();
    for (TQelSpreadGrid* g : {SpreadSheet1.get(), SpreadSheet2.get()})
        if (TQelGridUndoRedo* list = g->UndoRedo())
            list->Reset();
    UpdateUndoActions();
}

void TForm1::Button1Click()
{
    TQelSpreadGrid& g = *LibGrid;
    if (g.EditMode())
        g.HideInplaceEdit();
    // The page's contents, column by column ("" leaves a cell as it is).
    static const char* const kColumns[4][11] = {
        {"Misc. lib", "5", "23", "11", "7", "Harmonic mean", "=HARMEAN(A2:A5)", "Geometric mean",
         "=GEOMEAN(A2:A5)", "", ""},
        {"Zuv Functions", "24", "15", "GCD", "=GCD(B2,B3)", "LCM", "=LCM(B2,B3)", "Distance",
         "=DISTANCE(A2:A5)", "Gamma", "=GAMMA(0.75)"},
        {"Zuv Constants", "Sqrt3", "=Sqrt3", "SqrtPi", "=SqrtPi", "InvPi", "=InvPi", "", "", "",
         ""},
        {"Finance", "CTerm 4% 100/150", "=Cterm(0.05,150,100)", "Rate 150/100 5",
         "=Rate(150,100,5)", "Pmt 100 0.04 10", "=Pmt(100,0.04,10)", "", "Forced error", "=ErF(1)",
         ""},
    };
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 11; ++r)
            if (*kColumns[c][r])
                g.SetCells(c + 1, r + 1, QString::fromUtf8(kColumns[c][r]));
    g.Recalc();
    if (TQelGridUndoRedo* list = g.UndoRedo())
        list->Reset();
    UpdateUndoActions();
}

void TForm1::Button2Click()
{
    TQelSpreadGrid& g = *StringGrid;
    if (g.EditMode())
        g.HideInplaceEdit();
    g.SetCells(1, 1, QStringLiteral("Type text\r\nin this column"));
    g.SetRowHeights(1, 40);
    const char* const cars[] = {"BMW", "Audi", "Porsche", "Ferrari", "Mercedes"};
    for (int i = 0; i < 5; ++i)
        g.SetCells(1, i + 2, QString::fromUtf8(cars[i]));
    g.SetCells(2, 1, QStringLiteral("Length of text"));
    g.SetCells(3, 1, QStringLiteral("Lowercase"));
    g.SetCells(4, 1, QStringLiteral("Uppercase"));
    g.SetCells(5, 1, QStringLiteral("Reverse"));
    const char* const funcs[] = {"=LEN(A", "=LOWER(A", "=UPPER(A", "=REVERSE(A"};
    for (int c = 0; c < 4; ++c)
        for (int r = 2; r < g.RowCount(); ++r)
            g.SetCells(c + 2, r,
                       QString::fromUtf8(funcs[c]) + QString::number(r) + QStringLiteral(")"));
    g.Recalc();
    if (TQelGridUndoRedo* list = g.UndoRedo())
        list->Reset();
    UpdateUndoActions();
}

void TForm1::QelSpreadGrid1FormulaError(TObject*, int, int, const QString& S)
{
    SetStatusText(1, S);
}

void TForm1::LibGridGetCellColor(TObject*, int ARow, int, TGridDrawState, TBrush&, TFont& AFont)
{
    // The heading row is bold.
    if (ARow == 1)
        AFont.SetStyle(AFont.Style() + fsBold);
}

void TForm1::LibGridCellValidate(TObject*, int, int, QString&, bool&)
{
    SetStatusText(1, QString());
}

void TForm1::StringGridCanEditCell(TObject*, int ARow, int ACol, bool& CanEdit)
{
    // Only column A below the heading row takes text; the other columns are formulas.
    CanEdit = ACol == 1 && ARow > 1;
}
