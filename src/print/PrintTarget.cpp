#include "PrintTarget.h"

#include "SysUtils.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

TQtPrinterTarget::TQtPrinterTarget(QPrinter& printer)
    : FPrinter(printer), FMeasure(printer.resolution())
{
}

TQtPrinterTarget::~TQtPrinterTarget()
{
    if (FPainter && FPainter->isActive())
        EndDoc();
}

void TQtPrinterTarget::SetOrientation(TPrinterOrientation orientation)
{
    FPrinter.setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
}

void TQtPrinterTarget::SetJobTitle(const QString& title)
{
    FPrinter.setDocName(title);
    FPrinter.setCreator(QStringLiteral("zelk"));
}

TRect TQtPrinterTarget::PageUnits() const
{
    const QRectF r = FPrinter.pageRect(QPrinter::DevicePixel);
    const double res = FPrinter.resolution();
    return TRect{0, 0, int(std::lround(r.width() * 254.0 / res)),
                 int(std::lround(r.height() * 254.0 / res))};
}

TPrintCanvas& TQtPrinterTarget::MeasureCanvas() { return FMeasure; }

void TQtPrinterTarget::BeginDoc()
{
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(&FPrinter)) {
        FPainter.reset();
        const QString out = FPrinter.outputFileName();
        throw Exception(out.isEmpty() ? QStringLiteral("Printer is not available")
                                      : QStringLiteral("Cannot create file \"%1\"").arg(out));
    }
    FPages = 1;
    const QRectF page = FPrinter.pageRect(QPrinter::DevicePixel);
    // The painter's origin is the printable area's top-left corner already.
    FCanvas = std::make_unique<TQtPrintCanvas>(FPainter.get(), FPrinter.resolution(),
                                               FPrinter.resolution(), QPointF(0, 0),
                                               QRectF(0, 0, page.width(), page.height()));
}

TPrintCanvas& TQtPrinterTarget::Canvas()
{
    if (!FCanvas)
        throw Exception(QStringLiteral("Printing not in progress"));
    return *FCanvas;
}

void TQtPrinterTarget::NewPage()
{
    if (FPainter && FPrinter.newPage())
        ++FPages;
}

void TQtPrinterTarget::EndDoc()
{
    FCanvas.reset();
    if (FPainter) {
        if (FPainter->isActive())
            FPainter->end();
        FPainter.reset();
    }
}

void SetupPdfPrinter(QPrinter& printer, const QString& fileName)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
