// The grid's side of the system clipboard: the formats it exchanges and the
// clipboard text form, as small units of their own.
//
// Clipboard text: cells of a row separated by one tab, rows ended by CR LF when the
// block has more than one row (a single row has no line break).  A cell that holds a
// line break, a tab or begins with a quote is put in quotes with its quotes doubled
// and its line breaks written as LF, as other spreadsheets do.  Reading accepts LF,
// CR LF and CR as row ends (also inside quoted cells, where each becomes CR LF), a
// final row end adds no row, and U+000B inside a cell is a line break.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class QMimeData;

namespace gridclipboard {

// The private cell-block format: the MIME type of its own, and the name under which
// platforms with named clipboard formats see it.
inline constexpr char kCellsMime[] = "application/x-tqelstringgrid-cells";
inline constexpr char kCellsWindowsMime[] =
    "application/x-qt-windows-mime;value=\"TQelStringGrid Cells\"";
inline constexpr char kRtfMime[] = "text/rtf";
inline constexpr char kRtfWindowsMime[] =
    "application/x-qt-windows-mime;value=\"Rich Text Format\"";

// Largest clipboard payload taken (characters of text, bytes of a block).
inline constexpr qsizetype kMaxClipboardBytes = qsizetype(1) << 30;

// One cell as clipboard text (quoted when it must be).
void AppendField(QString& out, QStringView cell);

// The rows and fields of a clipboard text; EQelGridError when it holds more rows
// or columns than a grid may have.
std::vector<QStringList> ParseText(QStringView text);

// The system clipboard (QGuiApplication's); without a GUI application a clipboard
// of this process, so that headless programs and tests work the same way.
const QMimeData* Data();
// Takes ownership of data.
void SetData(QMimeData* data);

}  // namespace gridclipboard
