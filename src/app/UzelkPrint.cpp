// TForm1: the main sheet's print settings, File > Print preview and File > Print.
#include "Uzelk.h"

#include "GridPrint.h"
#include "PrintTarget.h"
#include "QelSprd.h"
#include "SysUtils.h"

#include <QPrinter>

#include <algorithm>
#include <exception>

// Builds the printer over the main sheet, so it must run after QelSpreadGrid1 exists;
// PrintPreview1Click and Print1Click use QelSpreadGrid1Print without checking it.
void TForm1::configurePrinting()
{
    QelSpreadGrid1Print = std::make_unique<TQelGridPrint>(*QelSpreadGrid1);
    TPrintSettings& s = QelSpreadGrid1Print->PrintSettings();
    s.Borders = pbNoborder;
    s.Centered = false;
    s.PageNumSep = QStringLiteral("/");
    s.DateFormat = QStringLiteral("dd/mm/yyyy");
    for (TFont* f : {&s.Font, &s.FixedFont, &s.HeaderFont, &s.FooterFont}) {
        f->SetName(QStringLiteral("MS Sans Serif"));
        f->SetHeight(-11);
    }
}

TGridRect TForm1::PrintRange() const
{
    // The sheet has 1000 rows and 80 columns; a print of all of them would be pages of
    // empty cells. The headers are printed with the cells that hold text.
    const TQelSpreadGrid& sheet = *QelSpreadGrid1;
    // Rows are scanned downwards, so lastRow ends at the last row with text, while lastCol needs
    // max because each row's last column varies. Example: one fixed row and column, text only in
    // column 3 of row 5: range is 0..3 by 0..5.
    int lastCol = sheet.FixedCols();
    int lastRow = sheet.FixedRows();
    for (int r = sheet.FixedRows(); r < sheet.RowCount(); ++r)
        for (int c = sheet.FixedCols(); c < sheet.ColCount(); ++c)
            if (!sheet.Cells(c, r).isEmpty()) {
                lastCol = std::max(lastCol, c);
                lastRow = r;
            }
    TGridRect range;
    range.Left = 0;
    range.Top = 0;
    // Clamped to the last index, so a sheet whose fixed counts equal its sizes stays in range.
    range.Right = std::min(lastCol, sheet.ColCount() - 1);
    range.Bottom = std::min(lastRow, sheet.RowCount() - 1);
    return range;
}

void TForm1::printSheet(QPrinter& printer)
{
    try {
        TQtPrinterTarget target(printer);
        QelSpreadGrid1Print->PrintRect(target, PrintRange());
    } catch (const std::exception& e) {
        // An Exception shows its own Message; any other std::exception shows what().
        const auto* ex = dynamic_cast<const Exception*>(&e);
        SetStatusText(1, ex ? ex->Message() : QString::fromUtf8(e.what()));
    }
}

void TForm1::PrintPreview1Click()
{
    // An open editor's text is committed so that it is printed.
    commitEdit();
    SetStatusText(1, QString());
    FDialogs->ExecutePrintPreview(this, [this](QPrinter& printer) { printSheet(printer); });
}

void TForm1::Print1Click()
{
    commitEdit();
    QPrinter printer(QPrinter::HighResolution);
    if (!FDialogs->ExecutePrint(this, printer))
        return;
    // Cleared only once the dialog is accepted, so a cancel keeps the last message.
    SetStatusText(1, QString());
    printSheet(printer);
}
