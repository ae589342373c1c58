// TForm1: the commands and demonstrations that write cells, and the callbacks of the
// library and string pages.
#include "Uzelk.h"

#include "Canvas.h"
#include "QelSprd.h"

// ---- commands and demonstrations: not wired yet ----
// The buttons and menu items exist and call these; they do nothing so far.
void TForm1::Cut1Click() {}
void TForm1::Copy1Click() {}
void TForm1::Paste1Click() {}
void TForm1::SpeedButton4Click() {}
void TForm1::About2Click() {}
void TForm1::SetCellNameClick() {}
void TForm1::SumButtonClick() {}
void TForm1::SpeedButton5Click() {}
void TForm1::RangeDemoClick() {}
void TForm1::Button1Click() {}
void TForm1::Button2Click() {}
void TForm1::Button3Click() {}
// ---- end of commands and demonstrations ----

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
