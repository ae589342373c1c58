/// @file
/// TPrintTarget: the printer a print job runs on (orientation, page size, job title, begin,
/// new sheet, end, and the canvas of the sheets); TQtPrinterTarget puts it on a QPrinter,
/// which prints to the system's printers, to PDF files and to the print preview.
#pragma once

#include "PrintCanvas.h"
#include "PrintSettings.h"

#include <QRectF>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

/// The printer a print job runs on (see the file comment).
class TPrintTarget {
public:
    virtual ~TPrintTarget() = default;
    /// Turns the pages upright or on their side for the next document.
    virtual void SetOrientation(TPrinterOrientation orientation) = 0;
    /// Names the document for the printing system.
    virtual void SetJobTitle(const QString& title) = 0;
    /// The printable area in units: (0, 0, width, height), both positive.
    virtual TRect PageUnits() const = 0;
    /// A canvas that measures like the printer's, usable before the document begins.
    virtual TPrintCanvas& MeasureCanvas() = 0;
    /// Begins the document; raises Exception when the printer cannot be opened.
    virtual void BeginDoc() = 0;
    /// The canvas of the current sheet (between BeginDoc and EndDoc).
    virtual TPrintCanvas& Canvas() = 0;
    /// Ends the current sheet and begins the next.
    virtual void NewPage() = 0;
    /// Ends the document.
    virtual void EndDoc() = 0;
};

/// The steps every target on a Qt paged device shares (a printer, a PDF writer): the
/// painter and canvas of the document, pages, orientation.  A derived target names the
/// device's printable area in pixels, its title and why it could not begin.
class TPagedDeviceTarget : public TPrintTarget {
public:
    ~TPagedDeviceTarget() override;

    void SetOrientation(TPrinterOrientation orientation) override;
    TRect PageUnits() const override;
    TPrintCanvas& MeasureCanvas() override;
    void BeginDoc() override;
    TPrintCanvas& Canvas() override;
    void NewPage() override;
    void EndDoc() override;

    /// Pages begun in the current or last document.
    int PagesPrinted() const { return FPages; }

protected:
    TPagedDeviceTarget(QPagedPaintDevice& device, int resolution);
    // The printable area in device pixels (the painter's origin is its top-left).
    virtual QRectF PagePixels() const = 0;
    // The message of a document that cannot begin.
    virtual QString BeginFailure() const = 0;
    int Resolution() const { return FResolution; }

private:
    QPagedPaintDevice& FDevice;
    int FResolution;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TQtPrintCanvas> FCanvas;
    TQtPrintCanvas FMeasure;
    int FPages = 0;
};

/// A print target on a QPrinter.
class TQtPrinterTarget : public TPagedDeviceTarget {
public:
    /// A target on `printer` (kept by the caller, which must outlive the target).
    explicit TQtPrinterTarget(QPrinter& printer);

    void SetJobTitle(const QString& title) override;

private:
    QRectF PagePixels() const override;
    QString BeginFailure() const override;

    QPrinter& FPrinter;
};

/// A QPrinter set up for a PDF file: high resolution, A4, no printer margins (the print
/// settings' sizes are the margins).
void SetupPdfPrinter(QPrinter& printer, const QString& fileName);
