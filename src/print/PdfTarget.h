// TPdfDeviceTarget: a print target that writes a PDF document into any
// QIODevice (A4, no printer margins, 1200 dots per inch, as SetupPdfPrinter
// sets a QPrinter up), so that the caller sees every failed write of the
// document through its device, where a QPrinter writing to a file name
// would drop them.
#pragma once

#include "PrintTarget.h"

#include <memory>

class QIODevice;
class QPdfWriter;

class TPdfDeviceTarget : public TPrintTarget {
public:
    // The device must be open for writing and outlive the target.
    explicit TPdfDeviceTarget(QIODevice& device);
    ~TPdfDeviceTarget() override;

    void SetOrientation(TPrinterOrientation orientation) override;
    void SetJobTitle(const QString& title) override;
    TRect PageUnits() const override;
    TPrintCanvas& MeasureCanvas() override;
    void BeginDoc() override;
    TPrintCanvas& Canvas() override;
    void NewPage() override;
    void EndDoc() override;

    int PagesPrinted() const { return FPages; }

private:
    QRectF PagePixels() const;

    std::unique_ptr<QPdfWriter> FWriter;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TQtPrintCanvas> FCanvas;
    TQtPrintCanvas FMeasure;
    int FPages = 0;
};
