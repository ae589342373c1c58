/*
 * Builds a Qt print preview dialog whose pages are drawn by running the grid's print job on the
 * preview's own printer whenever the dialog asks for them.
 */
#include "PrintPreview.h"

#include "GridPrint.h"
#include "PrintTarget.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

std::unique_ptr<QPrintPreviewDialog> CreatePrintPreviewDialog(TQelGridPrint& print,
                                                              QPrinter* printer, QWidget* parent)
{
    auto dlg = printer ? std::make_unique<QPrintPreviewDialog>(printer, parent)
                       : std::make_unique<QPrintPreviewDialog>(parent);
    dlg->setWindowTitle(print.PrintSettings().JobName.isEmpty() ? QStringLiteral("Print preview")
                                                                : print.PrintSettings().JobName);
    QObject::connect(dlg.get(), &QPrintPreviewDialog::paintRequested, dlg.get(),
                     [&print](QPrinter* p) {
                         TQtPrinterTarget target(*p);
                         print.Print(target);
                     });
    return dlg;
}

void ShowPrintPreview(TQelGridPrint& print, QWidget* parent)
{
    auto dlg = CreatePrintPreviewDialog(print, nullptr, parent);
    dlg->exec();
}
