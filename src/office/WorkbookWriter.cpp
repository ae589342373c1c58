// Writing workbooks: .xlsx through libxlsxwriter (in its constant-memory mode,
// row by row), .ods as a zip package of OpenDocument XML.
#include "Workbook.h"

#include "SafeFile.h"
#include "WorkbookDateFormat.h"
#include "XmlChars.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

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

// A text as Office Open XML stores it: characters that XML cannot hold are
// written "_xHHHH_", and an underscore that would read as the start of such a
// form is written "_x005F_" so that the text reads back as it was.  A NUL
// becomes "_x0000_" rather than the end of the C string libxlsxwriter gets.
// An unpaired surrogate, which no encoding can carry, becomes U+FFFD.
QByteArray XlsxText(const QString& text)
{
    auto hex = [](QStringView s) {
        if (s.size() < 7 || s[0] != u'_' || (s[1] != u'x' && s[1] != u'X') || s[6] != u'_')
            return false;
        for (int k = 2; k < 6; ++k)
            if (!isxdigit(s[k].unicode() < 128 ? s[k].unicode() : 'g'))
                return false;
        return true;
    };
    // Most texts hold nothing to escape: one scan finds out.
    const auto special = [](QChar c) {
        return IsNonXmlUnit(c.unicode()) || c == u'_' || c.isSurrogate();
    };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text.toUtf8();
    QString out;
    bool changed = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (IsNonXmlUnit(u)) {
            out += QStringLiteral("_x") +
                   QString::number(uint(u), 16).toUpper().rightJustified(4, u'0') + u'_';
            changed = true;
        } else if (u == u'_' && hex(QStringView(text).mid(i, 7))) {
            out += QStringLiteral("_x005F_");
            changed = true;
        } else if (QChar::isHighSurrogate(u) && i + 1 < n &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(u)) {
            out += QChar(QChar::ReplacementCharacter);
            changed = true;
        } else {
            out += text[i];
        }
    }
    return (changed ? out : text).toUtf8();
}

// Marks the cached value of an error cell, so that the written sheet can be
// given the error cell type libxlsxwriter has no call for.  A private-use
// character that no text reaching this writer holds unescaped at its start
// with the marker's letters after it.
const QString ErrorMark = QStringLiteral("\uE000zelk-error:");
// The mark of an error value without a formula: the cell is written with a
// placeholder formula, which MarkErrorCellsOf takes out again.
const QString ErrorValueMark = QStringLiteral("\uE000zelk-value:");
const char* const PlaceholderFormula = "0";

// Turns every marked formula cell of a written sheet into an error cell:
// <c r=".." t="str"><f>F</f><v>MARKtext</v></c> becomes <c r=".." t="e"><f>F</f><v>text</v></c>
// (without the <f> when the mark is that of a value without a formula).  The
// sheet is edited as bytes: one copy, no decoding of the whole part.
QByteArray MarkErrorCellsOf(const QByteArray& xml)
{
    static const QByteArray errorMark = ErrorMark.toUtf8();
    static const QByteArray valueMark = ErrorValueMark.toUtf8();
    QByteArray out;
    qsizetype last = 0;
    for (;;) {
        const qsizetype v = xml.indexOf("<v>\xEE\x80\x80zelk-", last);
        if (v < 0)
            break;
        const qsizetype start = xml.lastIndexOf("<c ", v);
        const qsizetype open = start < 0 ? -1 : xml.indexOf('>', start);
        const qsizetype f = open < 0 ? -1 : xml.indexOf("<f>", open);
        if (start < last || open < 0 || f != open + 1 || f > v) {
            last = v + 3;  // not a cell this writer marked: left alone
            continue;
        }
        const bool withFormula = xml.mid(v + 3, errorMark.size()) == errorMark;
        const qsizetype markSize = withFormula ? errorMark.size() : valueMark.size();
        if (!withFormula && xml.mid(v + 3, valueMark.size()) != valueMark) {
            last = v + 3;
            continue;
        }
        out.reserve(out.isEmpty() ? xml.size() : out.capacity());
        out += QByteArrayView(xml).sliced(last, start - last);
        QByteArray tag = xml.mid(start, open + 1 - start);
        tag.replace(" t=\"str\"", " t=\"e\"");
        out += tag;
        if (withFormula)
            out += QByteArrayView(xml).sliced(f, v - f);
        out += "<v>";
        last = v + 3 + markSize;
    }
    if (last == 0)
        return xml;
    out += QByteArrayView(xml).sliced(last);
    return out;
}

void MarkErrorCells(const QString& path, int sheets)
{
    for (int s = 1; s <= sheets; ++s) {
        const QString entry = QStringLiteral("xl/worksheets/sheet%1.xml").arg(s);
        QByteArray xml;
        {
            TZipReader zip(path);
            if (!zip.Contains(entry))
                continue;
            xml = zip.Read(entry);
        }
        QByteArray marked = MarkErrorCellsOf(xml);
        if (marked.size() != xml.size() || marked != xml) {
            xml.clear();
            ReplaceZipEntry(path, entry, marked);
        }
    }
}

void WriteXlsx(const QString& path, const std::vector<TWorksheet>& sheets, int activeSheet)
{
    TXlsxWorkbook book(QFile::encodeName(path));
    lxw_format* dateFormat = workbook_add_format(book.Book());
    format_set_num_format(dateFormat, "yyyy\\-mm\\-dd hh:mm:ss");
    std::map<QString, lxw_format*> numberFormats;
    auto numberFormat = [&](const QString& code) -> lxw_format* {
        if (code.isEmpty())
            return nullptr;
        auto it = numberFormats.find(code);
        if (it == numberFormats.end()) {
            lxw_format* f = workbook_add_format(book.Book());
            format_set_num_format(f, code.toUtf8().constData());
            it = numberFormats.emplace(code, f).first;
        }
        return it->second;
    };
    bool errors = false;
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
            if (cell.Kind == wvError) {
                // Written as a formula with a marked text result, made an
                // error cell once the workbook is closed (MarkErrorCells).
                const QByteArray f = cell.Formula.isEmpty()
                                         ? QByteArray(PlaceholderFormula)
                                         : ReplaceNonXmlChars(cell.Formula).toUtf8();
                const QString mark = cell.Formula.isEmpty() ? ErrorValueMark : ErrorMark;
                e = worksheet_write_formula_str(ws, r, c, f.constData(), nullptr,
                                                (mark + cell.Text).toUtf8().constData());
                errors = true;
            } else if (!cell.Formula.isEmpty()) {
                const QByteArray f = ReplaceNonXmlChars(cell.Formula).toUtf8();
                if (cell.Kind == wvText)
                    e = worksheet_write_formula_str(ws, r, c, f.constData(), nullptr,
                                                    XlsxText(cell.Text).constData());
                else
                    e = worksheet_write_formula_num(ws, r, c, f.constData(),
                                                    numberFormat(cell.NumberFormat), cell.Number);
            } else {
                switch (cell.Kind) {
                case wvNumber:
                    e = worksheet_write_number(ws, r, c, cell.Number,
                                               numberFormat(cell.NumberFormat));
                    break;
                case wvDate:
                    // A date keeps the format it is shown with, when it has one.
                    e = worksheet_write_number(
                        ws, r, c, cell.Number,
                        cell.NumberFormat.isEmpty() ? dateFormat : numberFormat(cell.NumberFormat));
                    break;
                case wvBoolean:
                    e = worksheet_write_boolean(ws, r, c, cell.Number != 0, nullptr);
                    break;
                case wvText:
                    if (!cell.Text.isEmpty())
                        e = worksheet_write_string(ws, r, c, XlsxText(cell.Text).constData(),
                                                   nullptr);
                    break;
                case wvError:
                case wvEmpty: break;
                }
            }
            Check(e, sheet, cell);
        }
    }
    const lxw_error e = book.Close();
    if (e != LXW_NO_ERROR)
        throw EOfficeError(QString::fromUtf8(lxw_strerror(e)));
    if (errors)
        MarkErrorCells(path, int(sheets.size()));
}

// ---- .ods ----

const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString ConfigNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
const QString OooNs = QStringLiteral("http://openoffice.org/2004/office");
const QString ManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
// The prefix of OpenFormula expressions ("of:=SUM(...)") must be declared
// like any other, or readers cannot tell the formula's language.
const QString FormulaNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:of:1.2");
const QString StyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString NumberNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
// The extension namespace in which spreadsheet programs mark a cached error result.
const QString CalcExtNs =
    QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

// Paragraphs of a text, one per line; runs of spaces beyond the first, leading
// spaces and tabs are elements of their own, as the format collapses white space.
void WriteParagraphs(QXmlStreamWriter& w, const QString& text)
{
    // The format has no way to write the characters XML cannot hold: they are
    // shown as U+FFFD instead of being dropped.
    for (const QString& line : ReplaceNonXmlChars(text).split(u'\n')) {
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
            } else {
                run += ch;  // characters XML cannot hold are replaced by the caller
            }
        }
        flushSpaces(atStart);
        w.writeCharacters(run);
        w.writeEndElement();
    }
}

// A number's text under one of the simple number-format codes of the cells
// ("0.00", "#,##0", "0.00E+00"); the shortest text without a code.
QString ShownByFormat(double value, const QString& code)
{
    if (code.isEmpty())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    const qsizetype point = code.indexOf(u'.');
    const qsizetype exponent = code.indexOf(u'E');
    int decimals = 0;
    if (point >= 0)
        for (qsizetype k = point + 1; k < code.size() && code[k] == u'0'; ++k)
            ++decimals;
    if (exponent >= 0)
        return QString::number(value, 'E', decimals);
    QString text = QString::number(value, 'f', decimals);
    if (code.startsWith(QStringLiteral("#,"))) {
        const qsizetype start = text.startsWith(u'-') ? 1 : 0;
        qsizetype end = text.indexOf(u'.');
        if (end < 0)
            end = text.size();
        for (qsizetype k = end - 3; k > start; k -= 3)
            text.insert(k, u',');
    }
    return text;
}

// The key of a cell's style: its number-format code, dates apart from numbers.
QString OdsStyleKey(const TWorkbookCell& c)
{
    if (c.NumberFormat.isEmpty() || (c.Kind != wvNumber && c.Kind != wvDate))
        return QString();
    return (c.Kind == wvDate ? u'D' : u'N') + c.NumberFormat;
}

// One number style and one cell style per number-format code of the cells
// ("0.00", "#,##0", "0.00E+00", a date code "ddd dd/mm/yyyy"); the cell style's
// name by OdsStyleKey.
std::map<QString, QString> WriteOdsNumberStyles(QXmlStreamWriter& w,
                                                const std::vector<TWorksheet>& sheets)
{
    std::map<QString, QString> styles;
    for (const TWorksheet& sheet : sheets)
        for (const TWorkbookCell& c : sheet.Cells)
            if (const QString key = OdsStyleKey(c); !key.isEmpty())
                styles.emplace(key, QString());
    if (styles.empty())
        return styles;
    w.writeStartElement(QStringLiteral("office:automatic-styles"));
    int n = 0;
    for (auto& [key, name] : styles) {
        ++n;
        const QString code = key.mid(1);
        if (key.startsWith(u'D')) {
            WriteOdsDateStyle(w, QStringLiteral("N%1").arg(n), code);
            name = QStringLiteral("ce%1").arg(n);
            w.writeEmptyElement(QStringLiteral("style:style"));
            w.writeAttribute(QStringLiteral("style:name"), name);
            w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
            w.writeAttribute(QStringLiteral("style:data-style-name"), QStringLiteral("N%1").arg(n));
            continue;
        }
        const qsizetype point = code.indexOf(u'.');
        const qsizetype exponent = code.indexOf(u'E');
        int decimals = 0;
        if (point >= 0)
            for (qsizetype k = point + 1; k < code.size() && code[k] == u'0'; ++k)
                ++decimals;
        const QString numberStyle = QStringLiteral("N%1").arg(n);
        w.writeStartElement(QStringLiteral("number:number-style"));
        w.writeAttribute(QStringLiteral("style:name"), numberStyle);
        w.writeEmptyElement(exponent >= 0 ? QStringLiteral("number:scientific-number")
                                          : QStringLiteral("number:number"));
        w.writeAttribute(QStringLiteral("number:decimal-places"), QString::number(decimals));
        w.writeAttribute(QStringLiteral("number:min-decimal-places"), QString::number(decimals));
        w.writeAttribute(QStringLiteral("number:min-integer-digits"), QStringLiteral("1"));
        if (code.startsWith(QStringLiteral("#,")))
            w.writeAttribute(QStringLiteral("number:grouping"), QStringLiteral("true"));
        if (exponent >= 0)
            w.writeAttribute(QStringLiteral("number:min-exponent-digits"),
                             QString::number(code.size() - exponent - 2));
        w.writeEndElement();
        name = QStringLiteral("ce%1").arg(n);
        w.writeEmptyElement(QStringLiteral("style:style"));
        w.writeAttribute(QStringLiteral("style:name"), name);
        w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
        w.writeAttribute(QStringLiteral("style:data-style-name"), numberStyle);
    }
    w.writeEndElement();
    return styles;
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
    w.writeNamespace(StyleNs, QStringLiteral("style"));
    w.writeNamespace(NumberNs, QStringLiteral("number"));
    w.writeNamespace(FormulaNs, QStringLiteral("of"));
    w.writeNamespace(CalcExtNs, QStringLiteral("calcext"));
    w.writeStartElement(OfficeNs, QStringLiteral("document-content"));
    w.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
    const std::map<QString, QString> cellStyles = WriteOdsNumberStyles(w, sheets);
    w.writeStartElement(OfficeNs, QStringLiteral("body"));
    w.writeStartElement(OfficeNs, QStringLiteral("spreadsheet"));
    for (const TWorksheet& sheet : sheets) {
        w.writeStartElement(TableNs, QStringLiteral("table"));
        w.writeAttribute(QStringLiteral("table:name"), ReplaceNonXmlChars(sheet.Name));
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
                    w.writeAttribute(QStringLiteral("table:number-rows-repeated"),
                                     QString::number(r - row));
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
                        w.writeAttribute(QStringLiteral("table:number-columns-repeated"),
                                         QString::number(cell.Col - col));
                }
                col = cell.Col + 1;
                w.writeStartElement(QStringLiteral("table:table-cell"));
                if (!cell.Formula.isEmpty())
                    w.writeAttribute(QStringLiteral("table:formula"),
                                     ReplaceNonXmlChars(cell.Formula));
                if (const QString key = OdsStyleKey(cell); !key.isEmpty())
                    w.writeAttribute(QStringLiteral("table:style-name"), cellStyles.at(key));
                QString shown;
                switch (cell.Kind) {
                case wvNumber:
                    // The full value; the paragraph shows it as the number format does.
                    w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("float"));
                    w.writeAttribute(
                        QStringLiteral("office:value"),
                        QString::number(cell.Number, 'g', QLocale::FloatingPointShortest));
                    shown = ShownByFormat(cell.Number, cell.NumberFormat);
                    break;
                case wvBoolean:
                    shown = cell.Number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    w.writeAttribute(QStringLiteral("office:value-type"),
                                     QStringLiteral("boolean"));
                    w.writeAttribute(
                        QStringLiteral("office:boolean-value"),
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
                    // The error's text, marked as an error result.
                    w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
                    w.writeAttribute(QStringLiteral("calcext:value-type"), QStringLiteral("error"));
                    shown = cell.Text;
                    break;
                case wvEmpty: shown = cell.Text; break;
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
    zip.Add(QStringLiteral("mimetype"),
            QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet"), true);
    zip.Add(QStringLiteral("META-INF/manifest.xml"), OdsManifest());
    zip.Add(QStringLiteral("content.xml"), OdsContent(sheets));
    const QString active = activeSheet >= 0 && size_t(activeSheet) < sheets.size()
                               ? sheets[size_t(activeSheet)].Name
                               : QString();
    zip.Add(QStringLiteral("settings.xml"), OdsSettings(active));
    zip.Commit();
}

}  // namespace

void WriteWorkbook(const QString& fileName, TWorkbookFormat format,
                   const std::vector<TWorksheet>& sheets, int activeSheet)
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
    // libxlsxwriter writes to a path: the safe file's work file, which
    // replaces the target only once the workbook is complete.
    TSafeFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw EOfficeError(out.errorString());
    const QString workName = out.WorkPath();
    if (workName.isEmpty())
        throw EOfficeError(out.errorString());
    WriteXlsx(workName, sheets, activeSheet);
    if (!out.commit())
        throw EOfficeError(out.errorString());
}
