// Reading OpenDocument spreadsheets (.ods): every table of content.xml is a
// sheet; rows and cells carry repeat counts, and cells their value type and
// value in attributes. The active table is named in settings.xml.
#include "Workbook.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Namespace URIs are compared instead of prefixes, so a document may bind these namespaces to any
// prefix and still be read.
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString CalcExtNs =
    QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");
const QString ConfigNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");

// A repeat count: bad values are damage.
int ParseRepeat(QStringView v)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < 1)
        throw EOfficeError(
            QStringLiteral("content.xml has the repeat count \"%1\"").arg(v.toString()));
    // Counts of zero, negative or non-numeric values throw. Larger counts are clamped to a bound
    // instead of refused, so a huge repeat still reaches the callers' MaxWorkbookRows and
    // MaxWorkbookCols checks as a large int.
    return int(std::min<qint64>(n, qint64(MaxWorkbookRows) * 16));
}

// A repeat count attribute: 1 when absent.
int RepeatCount(const QXmlStreamAttributes& a, const QString& name)
{
    const QStringView v = a.value(TableNs, name);
    // An empty attribute value is treated like a missing one and gives 1, not an error.
    return v.isEmpty() ? 1 : ParseRepeat(v);
}

// The text of a paragraph: spaces (<text:s>), tabs and line breaks are elements
// of their own. Runs of spaces count against the budget before they are made.
void ReadParagraph(QXmlStreamReader& x, QString& out, TReadBudget& budget)
{
    // The caller has just read the <text:p> or <text:h> start tag, hence depth 1. The loop
    // consumes through the matching end tag, so the caller's next readNext sees the paragraph's
    // following sibling.
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = x.name();
            // Link and span elements only raise depth; their text and nested elements are handled
            // by this same loop. Their namespace is not checked.
            if (name == u"span" || name == u"a") {
                // plain runs: their text follows
            } else if (x.namespaceUri() == TextNs) {
                if (name == u"s") {
                    // A missing or unparsable text:c gives 0 from toInt, which becomes 1, so
                    // <text:s/> is one space. text:c="100000" is capped at 65535.
                    const int n = std::clamp(
                        x.attributes().value(TextNs, QStringLiteral("c")).toInt(), 1, 65535);
                    budget.Take(0, n);
                    out += QString(n, u' ');
                } else if (name == u"tab") {
                    out += u'\t';
                } else if (name == u"line-break") {
                    out += u'\n';
                } else if (name == u"note" || name == u"ruby-text") {
                    // skipCurrentElement consumes the end tag as well, so the depth added for this
                    // start tag is taken back here. Notes and ruby text never reach the cell text.
                    // Other text-namespace elements only raise depth, and their characters are
                    // kept.
                    x.skipCurrentElement();
                    --depth;
                }
            } else if (name == u"annotation" && x.namespaceUri() == OfficeNs) {
                x.skipCurrentElement();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            // The first argument of Take is 0 because characters cost only against the character
            // budget, not the cell count.
            budget.Take(0, x.text().size());
            out += x.text();
        }
    }
}

bool IsErrorText(const QString& s)
{
    static const char* const errors[] = {"#DIV/0!", "#VALUE!", "#REF!", "#NAME?",
                                         "#NUM!",   "#N/A",    "#NULL!"};
    for (const char* e : errors)
        if (s == QLatin1String(e))
            return true;
    // Any text beginning "Err:" also counts as an error display. The caller consults this only for
    // cells with a formula.
    return s.startsWith(QStringLiteral("Err:"));
}

class TOdsReader final : public TWorkbookReader {
public:
    explicit TOdsReader(std::unique_ptr<TZipReader> zip)
    {
        // Content has to be read first: ReadSettings matches the active table's name against
        // FSheets, which ReadContent fills.
        ReadContent(*zip);
        if (zip->Contains(QStringLiteral("settings.xml")))
            ReadSettings(*zip);
    }

    TWorkbookFormat Format() const override { return wfOds; }

    // content.xml holds every sheet; all were read when the file was opened.
    void ReadSheet(int) override {}

private:
    void ReadContent(const TZipReader& zip)
    {
        const QString part = QStringLiteral("content.xml");
        TZipPartStream stream(zip, part, FBudget);
        // FStream points at this local stream, so it is valid only during this call. ReadRow needs
        // it for its per-cell CheckPartXml.
        FStream = &stream;
        QXmlStreamReader x(&stream);
        bool inSpreadsheet = false;
        while (!x.atEnd()) {
            const auto token = x.readNext();
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (x.namespaceUri() == OfficeNs && x.name() == u"spreadsheet") {
                inSpreadsheet = true;
            } else if (inSpreadsheet && x.namespaceUri() == TableNs && x.name() == u"table") {
                TWorksheet sheet;
                sheet.Name = x.attributes().value(TableNs, QStringLiteral("name")).toString();
                // ReadTable consumes through the table's end tag, so this loop resumes after it.
                ReadTable(x, sheet);
                FSheets.push_back(std::move(sheet));
            }
        }
        // atEnd() also becomes true on an XML error. The reader and stream are therefore checked
        // here, before the missing-spreadsheet test, so damage is reported as damage.
        CheckPartXml(x, *FStream, QStringLiteral("content.xml"));
        FStream = nullptr;
        if (!inSpreadsheet)
            throw EOfficeError(QStringLiteral("the package holds no spreadsheet"));
    }

    void ReadTable(QXmlStreamReader& x, TWorksheet& sheet)
    {
        // A 64-bit counter, because sums of clamped repeat counts over many row elements could
        // exceed int.
        qint64 row = 0;
        int depth = 1;
        while (depth > 0 && !x.atEnd()) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (x.namespaceUri() == TableNs && x.name() == u"table-row") {
                const int rowRepeat =
                    RepeatCount(x.attributes(), QStringLiteral("number-rows-repeated"));
                const size_t first = sheet.Cells.size();
                // ReadRow consumes through the row's end tag and appends only the cells it stored.
                ReadRow(x, row, sheet);
                // A repeated row repeats its cells; empty repeated rows (often a
                // million of them at the end of a sheet) add nothing.
                const size_t count = sheet.Cells.size() - first;
                // Example: a row at index 5 yields 2 cells and has number-rows-repeated="3".
                // Copies then go to rows 6 and 7, which is 4 more cells. The budget is charged 4
                // cells and twice the characters, and row becomes 8.
                if (count && rowRepeat > 1) {
                    // Checked before any copy is made, so an oversized repeat adds nothing.
                    if (row + rowRepeat > MaxWorkbookRows)
                        throw EOfficeError(
                            QStringLiteral(
                                "content.xml has rows beyond the last row of a sheet (line %1)")
                                .arg(x.lineNumber()));
                    qint64 chars = 0;
                    for (size_t i = 0; i < count; ++i)
                        chars += sheet.Cells[first + i].Text.size() +
                                 sheet.Cells[first + i].Formula.size();
                    // The budget is charged before copying, so a repeat that would exceed it
                    // throws without allocating the copies.
                    FBudget.Take(qint64(count) * (rowRepeat - 1), chars * (rowRepeat - 1));
                    for (int k = 1; k < rowRepeat; ++k)
                        for (size_t i = 0; i < count; ++i) {
                            // Each copy keeps its column and text; only its row changes.
                            TWorkbookCell c = sheet.Cells[first + i];
                            c.Row = int(row + k);
                            sheet.Cells.push_back(std::move(c));
                        }
                }
                row += rowRepeat;
            } else if (x.namespaceUri() == TableNs &&
                       (x.name() == u"table-header-rows" || x.name() == u"table-rows" ||
                        x.name() == u"table-row-group")) {
                // The group's start tag is not skipped, so its rows are read by this loop. Its end
                // tag lowers depth again through the EndElement branch. Depth reaches 0 only at
                // the table's own end tag.
                ++depth;  // rows inside groups count like the others
            } else {
                // Column definitions and any other children of the table are consumed whole.
                x.skipCurrentElement();
            }
        }
    }

    void ReadRow(QXmlStreamReader& x, qint64 row, TWorksheet& sheet)
    {
        qint64 col = 0;
        while (!x.atEnd()) {
            const auto token = x.readNext();
            // Every start tag inside the row is either read to its end or skipped, so the first
            // end tag seen here belongs to the row.
            if (token == QXmlStreamReader::EndElement)
                return;  // the row's end: cells are skipped whole
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Cells covered by a merge still take up columns, advancing col, but are never stored
            // (see the Kind check below).
            const bool covered = x.name() == u"covered-table-cell";
            if ((x.name() != u"table-cell" && !covered) || x.namespaceUri() != TableNs) {
                x.skipCurrentElement();
                continue;
            }
            // One pass over the attributes, names compared before namespaces
            // (most cells carry only a style).
            int repeat = 1;
            TWorkbookCell cell;
            // Copies: the reader reuses its attribute storage for the children.
            QString type, extType, value, boolValue, dateValue, timeValue, stringValue;
            for (const QXmlStreamAttribute& at : x.attributes()) {
                const QStringView n = at.name();
                if (n == u"value-type") {
                    if (at.namespaceUri() == OfficeNs)
                        type = at.value().toString();
                    else if (at.namespaceUri() == CalcExtNs)
                        extType = at.value().toString();
                } else if (n == u"value" && at.namespaceUri() == OfficeNs) {
                    value = at.value().toString();
                } else if (n == u"boolean-value" && at.namespaceUri() == OfficeNs) {
                    boolValue = at.value().toString();
                } else if (n == u"date-value" && at.namespaceUri() == OfficeNs) {
                    dateValue = at.value().toString();
                } else if (n == u"time-value" && at.namespaceUri() == OfficeNs) {
                    timeValue = at.value().toString();
                } else if (n == u"string-value" && at.namespaceUri() == OfficeNs) {
                    stringValue = at.value().toString();
                } else if (n == u"formula" && at.namespaceUri() == TableNs) {
                    cell.Formula = at.value().toString();
                } else if (n == u"number-columns-repeated" && at.namespaceUri() == TableNs) {
                    repeat = ParseRepeat(at.value());
                }
            }
            QString text;
            int paragraphs = 0;
            // Each child is consumed whole by ReadParagraph or skipCurrentElement, so the first
            // end tag here is the cell's. Paragraphs after the first are joined with "\n".
            while (!x.atEnd()) {
                const auto t = x.readNext();
                if (t == QXmlStreamReader::EndElement)
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if ((x.name() == u"p" || x.name() == u"h") && x.namespaceUri() == TextNs) {
                    if (paragraphs++)
                        text += u'\n';
                    ReadParagraph(x, text, FBudget);
                } else {
                    x.skipCurrentElement();
                }
            }
            // Checked after each cell, so a parse error inside one stops reading before it is
            // classified.
            CheckPartXml(x, *FStream, QStringLiteral("content.xml"));
            bool ok = true;
            if (extType == u"error" ||
                (!cell.Formula.isEmpty() && IsErrorText(text) && type != u"float")) {
                cell.Kind = wvError;
                cell.Text = text;
            } else if (type == u"float" || type == u"percentage" || type == u"currency") {
                cell.Kind = wvNumber;
                cell.Number = value.toDouble(&ok);
            } else if (type == u"boolean" || extType == u"boolean") {
                // (Some writers store a truth value as a number with an
                // extended type of boolean.)
                cell.Kind = wvBoolean;
                cell.Number =
                    boolValue == u"true" || (boolValue.isEmpty() && value.toDouble() != 0) ? 1 : 0;
            } else if (type == u"date") {
                const QString& v = dateValue;
                // The date-time form is tried first, then a plain date at midnight. The number
                // counts days from 1899-12-30 plus the fraction of the day: "1900-01-01T12:00:00"
                // gives 2 + 0.5 = 2.5.
                QDateTime dt = QDateTime::fromString(v, Qt::ISODateWithMs);
                if (!dt.isValid())
                    dt = QDateTime(QDate::fromString(v, Qt::ISODate), QTime(0, 0));
                ok = dt.isValid();
                static const QDate epoch(1899, 12, 30);
                cell.Kind = wvDate;
                cell.Number = double(epoch.daysTo(dt.date())) +
                              double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
            } else if (type == u"time") {
                // "PT12H30M15S" (hours may run past 24)
                static const QRegularExpression re(
                    QStringLiteral("^-?PT(\\d+)H(\\d+)M(\\d+(?:\\.\\d+)?)S$"));
                const auto m = re.match(timeValue);
                ok = m.hasMatch();
                cell.Kind = wvDate;
                // "PT12H30M15S" gives (43200 + 1800 + 15) / 86400, about 0.521. When the match
                // fails, ok is cleared and the text fallback applies.
                cell.Number = (m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
                               m.captured(3).toDouble()) /
                              86400.0;
            } else if (type == u"string" || (type.isEmpty() && paragraphs > 0)) {
                cell.Kind = wvText;
                // The office:string-value attribute, when it was present, wins over the displayed
                // paragraphs.
                cell.Text = stringValue.isNull() ? text : stringValue;
            }
            if (!ok) {
                // A value that does not parse (a number beyond the range of
                // doubles) is kept as the text the cell shows, or as the value
                // written: one odd cell never refuses the sheet.
                cell.Kind = wvText;
                cell.Number = 0;
                // An unparsable number, date or time falls back to the displayed text. Only when
                // nothing was displayed is the raw attribute kept.
                cell.Text = !text.isEmpty()   ? text
                            : type == u"date" ? dateValue
                            : type == u"time" ? timeValue
                                              : value;
            }
            // Untyped cells without paragraphs stay wvEmpty and, like covered cells, are not
            // stored.
            if (cell.Kind != wvEmpty && !covered) {
                if (col + repeat > MaxWorkbookCols)
                    throw EOfficeError(
                        QStringLiteral(
                            "content.xml has cells beyond the last column of a sheet (line %1)")
                            .arg(x.lineNumber()));
                // This row check covers non-repeated rows; a repeated row's copies are checked in
                // ReadTable.
                if (row >= MaxWorkbookRows)
                    throw EOfficeError(
                        QStringLiteral(
                            "content.xml has rows beyond the last row of a sheet (line %1)")
                            .arg(x.lineNumber()));
                // (The paragraphs' characters were counted once as they were read.)
                FBudget.Take(repeat, qint64(repeat - 1) * cell.Text.size() +
                                         qint64(repeat) * cell.Formula.size());
                cell.Row = int(row);
                for (int k = 0; k < repeat; ++k) {
                    cell.Col = int(col + k);
                    sheet.Cells.push_back(cell);
                }
            }
            // col advances for empty and covered cells too, so later cells keep their true
            // columns.
            col += repeat;
        }
    }

    void ReadSettings(const TZipReader& zip)
    {
        const QString part = QStringLiteral("settings.xml");
        TZipPartStream stream(zip, part, FBudget);
        QXmlStreamReader x(&stream);
        while (!x.atEnd()) {
            // The first config-item named ActiveTable that names an existing sheet sets the active
            // sheet. Otherwise the loop runs to the end of the part and FActiveSheet keeps its
            // value.
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"config-item" &&
                x.attributes().value(ConfigNs, QStringLiteral("name")) == u"ActiveTable") {
                const QString name = x.readElementText();
                for (size_t i = 0; i < FSheets.size(); ++i)
                    if (FSheets[i].Name == name) {
                        FActiveSheet = int(i);
                        return;
                    }
            }
        }
        // A damaged settings part only loses the active table.
    }

    const TZipPartStream* FStream = nullptr;  // content.xml while it is read
};

}  // namespace

std::unique_ptr<TWorkbookReader> OpenOdsReader(std::unique_ptr<TZipReader> zip)
{
    // The constructor reads all of content.xml and settings.xml, so a damaged package throws here,
    // before a reader is returned.
    return std::make_unique<TOdsReader>(std::move(zip));
}
