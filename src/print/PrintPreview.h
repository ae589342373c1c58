/// @file
/// The print preview window: a QPrintPreviewDialog (zoom, page navigation, print button)
/// whose pages are drawn by a print job of the grid on the preview's printer.
///
/// QtWidgets and QtPrintSupport.
#pragma once

#include <memory>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;
class TQelGridPrint;

/// The dialog, not shown yet; printer may be null (the dialog then uses its own). The print
/// object must outlive the dialog.
std::unique_ptr<QPrintPreviewDialog> CreatePrintPreviewDialog(TQelGridPrint& print,
                                                              QPrinter* printer = nullptr,
                                                              QWidget* parent = nullptr);
/// Shows the preview modally.
void ShowPrintPreview(TQelGridPrint& print, QWidget* parent = nullptr);
