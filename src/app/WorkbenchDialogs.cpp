/*
 * Open and Save share runFileDialog, which copies a TFileDialog's settings into a QFileDialog,
 * runs it modally and writes the chosen path back into FileName. The text input, message, print
 * and preview calls hand their arguments to the matching Qt dialog. The interface's own print
 * defaults return false and show nothing.
 */
#include "WorkbenchDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace {

// Save accepts any name, including a new one, while Open accepts only an existing file. The result
// is true only when a non-empty path came back.
bool runFileDialog(QWidget* parent, TFileDialog& dialog, bool save)
{
    QFileDialog fd(parent, dialog.Title);
    // The same dialog on every desktop (and one that X11 tests can drive).
    fd.setOption(QFileDialog::DontUseNativeDialog, true);
    fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    fd.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!dialog.Filter.isEmpty())
        fd.setNameFilter(dialog.Filter);
    if (!dialog.SelectedFilter.isEmpty())
        fd.selectNameFilter(dialog.SelectedFilter);
    if (save && !dialog.DefaultExt.isEmpty()) {
        // A name typed without an extension gets the one of the format chosen.
        const auto suffixOf = [&dialog](const QString& filter) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
            return m.hasMatch() ? m.captured(1) : dialog.DefaultExt;
        };
        fd.setDefaultSuffix(suffixOf(dialog.SelectedFilter));
        // The default suffix follows the filter the user switches to. The connection lives on fd,
        // so it ends with the dialog that the lambda refers to.
        QObject::connect(
            &fd, &QFileDialog::filterSelected, &fd,
            [&fd, suffixOf](const QString& filter) { fd.setDefaultSuffix(suffixOf(filter)); });
    }
    // An empty InitialDir means the current folder, resolved to an absolute path.
    const QString dir = dialog.InitialDir.isEmpty() ? QStringLiteral(".") : dialog.InitialDir;
    fd.setDirectory(QDir(dir).absolutePath());
    if (!dialog.FileName.isEmpty())
        fd.selectFile(dialog.FileName);
    // On cancel, dialog.FileName keeps what it held before.
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fd.selectedFiles().constFirst();
    return !dialog.FileName.isEmpty();
}

}  // namespace

bool TQtWorkbenchDialogs::ExecuteOpen(QWidget* parent, TFileDialog& dialog)
{
    return runFileDialog(parent, dialog, false);
}

bool TQtWorkbenchDialogs::ExecuteSave(QWidget* parent, TFileDialog& dialog)
{
    return runFileDialog(parent, dialog, true);
}

bool TQtWorkbenchDialogs::InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                     QString& value)
{
    bool ok = false;
    // value pre-fills the line and is overwritten only when the user confirms.
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

void TQtWorkbenchDialogs::ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QString(), text);
}

// These defaults are the unanswered case: printing counts as cancelled and the preview shows
// nothing.
bool IWorkbenchDialogs::ExecutePrint(QWidget*, QPrinter&) { return false; }

void IWorkbenchDialogs::ExecutePrintPreview(QWidget*, const std::function<void(QPrinter&)>&) {}

bool TQtWorkbenchDialogs::ExecutePrint(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TQtWorkbenchDialogs::ExecutePrintPreview(QWidget* parent,
                                              const std::function<void(QPrinter&)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print preview"));
    // paintRequested can fire many times, once per redraw. Capturing paint by reference holds
    // because exec blocks inside this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) {
        if (p)
            paint(*p);
    });
    dialog.exec();
}
