/*
 * Carries a print job to a Qt paged device. The base class owns the QPainter and a TQtPrintCanvas
 * over it between BeginDoc and EndDoc, counts pages, and converts the printable area to units.
 * TQtPrinterTarget supplies a QPrinter's printable rect and its failure text. Calls run BeginDoc,
 * then Canvas and NewPage, then EndDoc.
 */
#include "PrintTarget.h"

#include "SysUtils.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

TPagedDeviceTarget::TPagedDeviceTarget(QPagedPaintDevice& device, int resolution)
    : FDevice(device), FResolution(resolution), FMeasure(double(resolution))
{
}

TPagedDeviceTarget::~TPagedDeviceTarget()
{
    // Ends a document still open, so the painter finishes with the device before the target goes.
    if (FPainter && FPainter->isActive())
        EndDoc();
}

void TPagedDeviceTarget::SetOrientation(TPrinterOrientation orientation)
{
    FDevice.setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
}

TRect TPagedDeviceTarget::PageUnits() const
{
    const QRectF r = PagePixels();
    // Pixels become units as pixels × 254 / resolution, rounded: 4800 pixels at 600 dpi give 2032.
    return TRect{0, 0, int(std::lround(r.width() * 254.0 / FResolution)),
                 int(std::lround(r.height() * 254.0 / FResolution))};
}

TPrintCanvas& TPagedDeviceTarget::MeasureCanvas() { return FMeasure; }

void TPagedDeviceTarget::BeginDoc()
{
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(&FDevice)) {
        // Dropping the failed painter leaves Canvas throwing and EndDoc doing nothing.
        FPainter.reset();
        throw Exception(BeginFailure());
    }
    // Beginning the painter opens the first sheet, so the count starts at one.
    FPages = 1;
    const QRectF page = PagePixels();
    // The painter's origin is the printable area's top-left corner already.
    FCanvas =
        std::make_unique<TQtPrintCanvas>(FPainter.get(), FResolution, FResolution, QPointF(0, 0),
                                         QRectF(0, 0, page.width(), page.height()));
}

TPrintCanvas& TPagedDeviceTarget::Canvas()
{
    if (!FCanvas)
        throw Exception(QStringLiteral("Printing not in progress"));
    return *FCanvas;
}

void TPagedDeviceTarget::NewPage()
{
    // Counts only sheets the device actually began, and none outside a document.
    if (FPainter && FDevice.newPage())
        ++FPages;
}

void TPagedDeviceTarget::EndDoc()
{
    // The canvas holds the painter's raw pointer, so it goes before the painter ends.
    FCanvas.reset();
    if (FPainter) {
        if (FPainter->isActive())
            FPainter->end();
        FPainter.reset();
    }
}

// The resolution is read once here; later changes to the printer's resolution are not seen.
TQtPrinterTarget::TQtPrinterTarget(QPrinter& printer)
    : TPagedDeviceTarget(printer, printer.resolution()), FPrinter(printer)
{
}

void TQtPrinterTarget::SetJobTitle(const QString& title)
{
    FPrinter.setDocName(title);
    FPrinter.setCreator(QStringLiteral("zelk"));
}

QRectF TQtPrinterTarget::PagePixels() const { return FPrinter.pageRect(QPrinter::DevicePixel); }

QString TQtPrinterTarget::BeginFailure() const
{
    const QString out = FPrinter.outputFileName();
    return out.isEmpty() ? QStringLiteral("Printer is not available")
                         : QStringLiteral("Cannot create file \"%1\"").arg(out);
}

void SetupPdfPrinter(QPrinter& printer, const QString& fileName)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
