// Writing workbooks: .xlsx through libxlsxwriter (in its constant-memory mode,
// row by row), .ods as a zip package of OpenDocument XML.
#include "Workbook.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <cmath>

namespace {

QDateTime DaysToDateTime(double days)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch.addMSecs(qint64(std::llround(days * 86400000.0)));
}

// ---- .xlsx ----

class TXlsxWorkbook {
public:
    explicit TXlsxWorkbook(const QByteArray& path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        FBook = workbook_new_opt(path.constData(), &options);
        if (!FBook)
            throw EOfficeError(QStringLiteral("the workbook cannot be created"));
    }
    ~TXlsxWorkbook()
    {
        // A workbook not closed yet (after a failure) is written and discarded.
        if (FBook)
            workbook_close(FBook);
    }
    lxw_workbook* Book() const { return FBook; }
    lxw_error Close()
    {
        const lxw_error e = workbook_close(FBook);
        FBook = nullptr;
        return e;
    }

private:
    lxw_workbook* FBook = nullptr;
};

void Check(lxw_error e, const TWorksheet& sheet, const TWorkbookCell& cell)
{
    if (e == LXW_NO_ERROR)
        return;
    QString what = QString::fromUtf8(lxw_strerror(e));
    if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        what = QStringLiteral("a cell text is longer than 32767 characters");
    throw EOfficeError(QStringLiteral("cell %1 of worksheet %2: %3")
                           .arg(CellAddress(cell.Col + 1, cell.Row + 1), sheet.Name, what));
}

void WriteXlsx(const QString& path, const std::vector<TWorksheet>& sheets, int activeSheet)
{
    TXlsxWorkbook book(QFile::encodeName(path));
    lxw_format* dateFormat = workbook_add_format(book.Book());
    format_set_num_format(dateFormat, "yyyy\\-mm\\-dd hh:mm:ss");
    for (size_t s = 0; s < sheets.size(); ++s) {
        const TWorksheet& sheet = sheets[s];
        const QByteArray name = sheet.Name.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(book.Book(), name.constData());
        if (!ws)
            throw EOfficeError(QStringLiteral("the worksheet %1 cannot be added").arg(sheet.Name));
        if (int(s) == activeSheet)
            worksheet_activate(ws);
        for (const TWorkbookCell& cell : sheet.Cells) {
            const lxw_row_t r = lxw_row_t(cell.Row);
            const lxw_col_t c = lxw_col_t(cell.Col);
            lxw_error e = LXW_NO_ERROR;
            if (!cell.Formula.isEmpty()) {
                const QByteArray f = cell.Formula.toUtf8();
                if (cell.Kind == wvText || cell.Kind == wvError)
                    e = worksheet_write_formula_str(ws, r, c, f.constData(), nullptr, cell.Text.toUtf8().constData());
                else
                    e = worksheet_write_formula_num(ws, r, c, f.constData(), nullptr, cell.Number);
            } else {
                switch (cell.Kind) {
                case wvNumber:
                    e = worksheet_write_number(ws, r, c, cell.Number, nullptr);
                    break;
                case wvDate:
                    e = worksheet_write_number(ws, r, c, cell.Number, dateFormat);
                    break;
                case wvBoolean:
                    e = worksheet_write_boolean(ws, r, c, cell.Number != 0, nullptr);
                    break;
                case wvText:
                case wvError:
                    if (!cell.Text.isEmpty())
                        e = worksheet_write_string(ws, r, c, cell.Text.toUtf8().constData(), nullptr);
                    break;
                case wvEmpty:
                    break;
                }
            }
            Check(e, sheet, cell);
        }
    }
    const lxw_error e = book.Close();
    if (e != LXW_NO_ERROR)
        throw EOfficeError(QString::fromUtf8(lxw_strerror(e)));
}

// ---- .ods ----

const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString ConfigNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
const QString OooNs = QStringLiteral("http://openoffice.org/2004/office");
const QString ManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

// Paragraphs of a text, one per line; runs of spaces beyond the first, leading
// spaces and tabs are elements of their own, as the format collapses white space.
void WriteParagraphs(QXmlStreamWriter& w, const QString& text)
{
    for (const QString& line : text.split(u'\n')) {
        w.writeStartElement(QStringLiteral("text:p"));
        QString run;
        int spaces = 0;
        auto flushSpaces = [&](bool atStart) {
            if (!spaces)
                return;
            if (!atStart) {
                run += u' ';
                --spaces;
            }
            if (spaces) {
                w.writeCharacters(run);
                run.clear();
                w.writeEmptyElement(QStringLiteral("text:s"));
                if (spaces > 1)
                    w.writeAttribute(QStringLiteral("text:c"), QString::number(spaces));
            }
            spaces = 0;
        };
        bool atStart = true;
        for (QChar ch : line) {
            if (ch == u' ') {
                ++spaces;
                continue;
            }
            flushSpaces(atStart);
            atStart = false;
            if (ch == u'\t') {
                w.writeCharacters(run);
                run.clear();
                w.writeEmptyElement(QStringLiteral("text:tab"));
            } else if (ch.unicode() >= 0x20 && ch.unicode() != 0xFFFE && ch.unicode() != 0xFFFF) {
                run += ch;  // XML cannot hold other control characters
            }
        }
        flushSpaces(atStart);
        w.writeCharacters(run);
        w.writeEndElement();
    }
}

QByteArray OdsContent(const std::vector<TWorksheet>& sheets)
{
    // Written as text and encoded once; the names in the loops are written with
    // the prefixes declared on the root element, which spares the writer a
    // namespace look-up per cell.
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(OfficeNs, QStringLiteral("office"));
    w.writeNamespace(TableNs, QStringLiteral("table"));
    w.writeNamespace(TextNs, QStringLiteral("text"));
    w.writeStartElement(OfficeNs, QStringLiteral("document-content"));
    w.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
    w.writeStartElement(OfficeNs, QStringLiteral("body"));
    w.writeStartElement(OfficeNs, QStringLiteral("spreadsheet"));
    for (const TWorksheet& sheet : sheets) {
        w.writeStartElement(TableNs, QStringLiteral("table"));
        w.writeAttribute(QStringLiteral("table:name"), sheet.Name);
        int cols = 1;
        for (const TWorkbookCell& c : sheet.Cells)
            cols = std::max(cols, c.Col + 1);
        w.writeEmptyElement(TableNs, QStringLiteral("table-column"));
        w.writeAttribute(QStringLiteral("table:number-columns-repeated"), QString::number(cols));
        int row = 0;
        size_t i = 0;
        if (sheet.Cells.empty()) {
            w.writeStartElement(QStringLiteral("table:table-row"));
            w.writeEmptyElement(QStringLiteral("table:table-cell"));
            w.writeEndElement();
        }
        while (i < sheet.Cells.size()) {
            const int r = sheet.Cells[i].Row;
            if (r > row) {
                w.writeStartElement(QStringLiteral("table:table-row"));
                if (r - row > 1)
                    w.writeAttribute(QStringLiteral("table:number-rows-repeated"), QString::number(r - row));
                w.writeEmptyElement(QStringLiteral("table:table-cell"));
                w.writeEndElement();
            }
            w.writeStartElement(QStringLiteral("table:table-row"));
            int col = 0;
            for (; i < sheet.Cells.size() && sheet.Cells[i].Row == r; ++i) {
                const TWorkbookCell& cell = sheet.Cells[i];
                if (cell.Col > col) {
                    w.writeEmptyElement(QStringLiteral("table:table-cell"));
                    if (cell.Col - col > 1)
                        w.writeAttribute(QStringLiteral("table:number-columns-repeated"), QString::number(cell.Col - col));
                }
                col = cell.Col + 1;
                w.writeStartElement(QStringLiteral("table:table-cell"));
                if (!cell.Formula.isEmpty())
                    w.writeAttribute(QStringLiteral("table:formula"), cell.Formula);
                QString shown;
                switch (cell.Kind) {
                case wvNumber:
                    shown = QString::number(cell.Number, 'g', QLocale::FloatingPointShortest);
                    w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("float"));
                    w.writeAttribute(QStringLiteral("office:value"), shown);
                    break;
                case wvBoolean:
                    shown = cell.Number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("boolean"));
                    w.writeAttribute(QStringLiteral("office:boolean-value"),
                                     cell.Number != 0 ? QStringLiteral("true") : QStringLiteral("false"));
                    break;
                case wvDate:
                    shown = DaysToDateTime(cell.Number).toString(Qt::ISODate);
                    w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("date"));
                    w.writeAttribute(QStringLiteral("office:date-value"), shown);
                    break;
                case wvText:
                    w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
                    shown = cell.Text;
                    break;
                case wvError:
                case wvEmpty:
                    shown = cell.Text;
                    break;
                }
                if (!shown.isEmpty())
                    WriteParagraphs(w, shown);
                w.writeEndElement();
            }
            w.writeEndElement();
            row = r + 1;
        }
        w.writeEndElement();  // table
    }
    w.writeEndElement();  // spreadsheet
    w.writeEndElement();  // body
    w.writeEndElement();  // document-content
    w.writeEndDocument();
    return out.toUtf8();
}

QByteArray OdsSettings(const QString& activeTable)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(OfficeNs, QStringLiteral("office"));
    w.writeNamespace(ConfigNs, QStringLiteral("config"));
    w.writeNamespace(OooNs, QStringLiteral("ooo"));
    w.writeStartElement(OfficeNs, QStringLiteral("document-settings"));
    w.writeAttribute(OfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
    w.writeStartElement(OfficeNs, QStringLiteral("settings"));
    w.writeStartElement(ConfigNs, QStringLiteral("config-item-set"));
    w.writeAttribute(ConfigNs, QStringLiteral("name"), QStringLiteral("ooo:view-settings"));
    w.writeStartElement(ConfigNs, QStringLiteral("config-item-map-indexed"));
    w.writeAttribute(ConfigNs, QStringLiteral("name"), QStringLiteral("Views"));
    w.writeStartElement(ConfigNs, QStringLiteral("config-item-map-entry"));
    w.writeStartElement(ConfigNs, QStringLiteral("config-item"));
    w.writeAttribute(ConfigNs, QStringLiteral("name"), QStringLiteral("ActiveTable"));
    w.writeAttribute(ConfigNs, QStringLiteral("type"), QStringLiteral("string"));
    w.writeCharacters(activeTable);
    w.writeEndDocument();
    return out;
}

QByteArray OdsManifest()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(ManifestNs, QStringLiteral("manifest"));
    w.writeStartElement(ManifestNs, QStringLiteral("manifest"));
    w.writeAttribute(ManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
    auto entry = [&](const QString& path, const QString& type) {
        w.writeEmptyElement(ManifestNs, QStringLiteral("file-entry"));
        w.writeAttribute(ManifestNs, QStringLiteral("full-path"), path);
        if (path == u"/")
            w.writeAttribute(ManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
        w.writeAttribute(ManifestNs, QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"));
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    entry(QStringLiteral("settings.xml"), QStringLiteral("text/xml"));
    w.writeEndDocument();
    return out;
}

void WriteOds(const QString& fileName, const std::vector<TWorksheet>& sheets, int activeSheet)
{
    TZipWriter zip(fileName);
    zip.Add(QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet"), true);
    zip.Add(QStringLiteral("META-INF/manifest.xml"), OdsManifest());
    zip.Add(QStringLiteral("content.xml"), OdsContent(sheets));
    const QString active = activeSheet >= 0 && size_t(activeSheet) < sheets.size() ? sheets[size_t(activeSheet)].Name : QString();
    zip.Add(QStringLiteral("settings.xml"), OdsSettings(active));
    zip.Commit();
}

}  // namespace

void WriteWorkbook(const QString& fileName, TWorkbookFormat format, const std::vector<TWorksheet>& sheets,
                   int activeSheet)
{
    for (const TWorksheet& s : sheets) {
        const QString why = CheckSheetName(s.Name, format);
        if (!why.isEmpty())
            throw EOfficeError(why);
    }
    if (format == wfOds) {
        WriteOds(fileName, sheets, activeSheet);
        return;
    }
    // libxlsxwriter writes to a path: a temporary file beside the target,
    // which replaces the target only once the workbook is complete.
    const QFileInfo info(fileName);
    QTemporaryFile tmp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!tmp.open())
        throw EOfficeError(tmp.errorString());
    const QString tmpName = tmp.fileName();
    tmp.close();
    WriteXlsx(tmpName, sheets, activeSheet);
    QString error;
    if (!ReplaceFile(tmpName, fileName, error))
        throw EOfficeError(error);
    tmp.setAutoRemove(false);
}
