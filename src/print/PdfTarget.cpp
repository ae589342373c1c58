/*
 * Builds the QPdfWriter behind TPdfDeviceTarget and answers the base target's queries: the paint
 * area in pixels, the document title and the message for a document that cannot begin.
 */
#include "PdfTarget.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace {

// The writer, the base and PagePixels all use this one resolution, so their pixel counts agree.
constexpr int kPdfDpi = 1200;

std::unique_ptr<QPdfWriter> NewPdfWriter(QIODevice& device)
{
    auto writer = std::make_unique<QPdfWriter>(&device);
    writer->setResolution(kPdfDpi);
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    return writer;
}

}  // namespace

TPdfDeviceTarget::TPdfDeviceTarget(QIODevice& device) : TPdfDeviceTarget(NewPdfWriter(device)) {}

// The base takes *writer before FWriter moves it.
TPdfDeviceTarget::TPdfDeviceTarget(std::unique_ptr<QPdfWriter> writer)
    : TPagedDeviceTarget(*writer, kPdfDpi), FWriter(std::move(writer))
{
}

TPdfDeviceTarget::~TPdfDeviceTarget()
{
    // The document ends while its writer still exists.
    EndDoc();
}

void TPdfDeviceTarget::SetJobTitle(const QString& title)
{
    FWriter->setTitle(title);
    FWriter->setCreator(QStringLiteral("zelk"));
}

QRectF TPdfDeviceTarget::PagePixels() const
{
    // With zero margins this is the whole A4 sheet.
    return QRectF(FWriter->pageLayout().paintRectPixels(kPdfDpi));
}

QString TPdfDeviceTarget::BeginFailure() const
{
    return QStringLiteral("the PDF document cannot be begun");
}
