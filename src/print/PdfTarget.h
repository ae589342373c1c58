/// @file
/// TPdfDeviceTarget: a print target that writes a PDF document into any
/// QIODevice (A4, no printer margins, 1200 dots per inch, as SetupPdfPrinter
/// sets a QPrinter up), so that the caller sees every failed write of the
/// document through its device, where a QPrinter writing to a file name
/// would drop them.
#pragma once

#include "PrintTarget.h"

#include <memory>

class QIODevice;
class QPdfWriter;

/// A print target that writes a PDF document into a QIODevice (see the file comment).
class TPdfDeviceTarget : public TPagedDeviceTarget {
public:
    /// The device must be open for writing and outlive the target.
    explicit TPdfDeviceTarget(QIODevice& device);
    ~TPdfDeviceTarget() override;

    /// Sets the document's title.
    void SetJobTitle(const QString& title) override;

private:
    // The writer is made first: it is the base's device.
    explicit TPdfDeviceTarget(std::unique_ptr<QPdfWriter> writer);
    QRectF PagePixels() const override;
    QString BeginFailure() const override;

    std::unique_ptr<QPdfWriter> FWriter;
};
