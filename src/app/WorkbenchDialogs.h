// The questions the workbench asks the user: which file to open or save, a line of text,
// and messages. Everything goes through IWorkbenchDialogs so that tests answer instead of a
// person and no test ever blocks on a modal window. TQtWorkbenchDialogs is the real one.
#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// A file dialog's settings and its answer (FileName after a confirmed Execute).
struct TFileDialog {
    QString Title;
    QString Filter;          // Qt notation: "CSV files (*.csv)"
    QString InitialDir;      // "" or "." : the current folder
    QString DefaultExt;      // added to a typed name without one (save only), without the dot
    QString SelectedFilter;  // "" or one of Filter's filters: the one shown first
    QString FileName;
};

class IWorkbenchDialogs {
public:
    virtual ~IWorkbenchDialogs() = default;
    // True when the user confirmed a file; dialog.FileName then holds it.
    virtual bool ExecuteOpen(QWidget* parent, TFileDialog& dialog) = 0;
    virtual bool ExecuteSave(QWidget* parent, TFileDialog& dialog) = 0;
    // A single-line input: true when confirmed, value then holds the entered text.
    virtual bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                            QString& value) = 0;
    // A message the user acknowledges.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // The print dialog on printer: true when the user chose to print (printer then holds
    // the choices). Unanswered, it is cancelled.
    virtual bool ExecutePrint(QWidget* parent, QPrinter& printer);
    // The print preview: paint draws the pages onto the printer it is given, as often as
    // the preview needs them (and once more when the user prints from it). Unanswered,
    // nothing is shown.
    virtual void ExecutePrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint);
};

// Qt's own dialogs (QFileDialog without the desktop's native one, QInputDialog,
// QMessageBox, QPrintDialog, QPrintPreviewDialog).
class TQtWorkbenchDialogs : public IWorkbenchDialogs {
public:
    bool ExecuteOpen(QWidget* parent, TFileDialog& dialog) override;
    bool ExecuteSave(QWidget* parent, TFileDialog& dialog) override;
    bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                    QString& value) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool ExecutePrint(QWidget* parent, QPrinter& printer) override;
    void ExecutePrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint) override;
};
