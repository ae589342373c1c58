#include "PdfTarget.h"

#include "SysUtils.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {
constexpr int kPdfDpi = 1200;
}

TPdfDeviceTarget::TPdfDeviceTarget(QIODevice& device)
    : FWriter(std::make_unique<QPdfWriter>(&device)), FMeasure(double(kPdfDpi))
{
    FWriter->setResolution(kPdfDpi);
    FWriter->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                       QPageLayout::Millimeter));
}

TPdfDeviceTarget::~TPdfDeviceTarget()
{
    if (FPainter && FPainter->isActive())
        EndDoc();
}

void TPdfDeviceTarget::SetOrientation(TPrinterOrientation orientation)
{
    FWriter->setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPdfDeviceTarget::SetJobTitle(const QString& title)
{
    FWriter->setTitle(title);
    FWriter->setCreator(QStringLiteral("zelk"));
}

QRectF TPdfDeviceTarget::PagePixels() const { return QRectF(FWriter->pageLayout().paintRectPixels(kPdfDpi)); }

TRect TPdfDeviceTarget::PageUnits() const
{
    const QRectF r = PagePixels();
    return TRect{0, 0, int(std::lround(r.width() * 254.0 / kPdfDpi)), int(std::lround(r.height() * 254.0 / kPdfDpi))};
}

TPrintCanvas& TPdfDeviceTarget::MeasureCanvas() { return FMeasure; }

void TPdfDeviceTarget::BeginDoc()
{
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FWriter.get())) {
        FPainter.reset();
        throw Exception(QStringLiteral("the PDF document cannot be begun"));
    }
    FPages = 1;
    const QRectF page = PagePixels();
    FCanvas = std::make_unique<TQtPrintCanvas>(FPainter.get(), kPdfDpi, kPdfDpi, QPointF(0, 0),
                                               QRectF(0, 0, page.width(), page.height()));
}

TPrintCanvas& TPdfDeviceTarget::Canvas()
{
    if (!FCanvas)
        throw Exception(QStringLiteral("Printing not in progress"));
    return *FCanvas;
}

void TPdfDeviceTarget::NewPage()
{
    if (FPainter && FWriter->newPage())
        ++FPages;
}

void TPdfDeviceTarget::EndDoc()
{
    FCanvas.reset();
    if (FPainter) {
        if (FPainter->isActive())
            FPainter->end();
        FPainter.reset();
    }
}
