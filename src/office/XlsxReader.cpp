// Reading Office Open XML workbooks (.xlsx): the package's relationships lead
// from the workbook part to its sheets, shared strings and styles; each sheet
// part lists its cells row by row.
#include "Workbook.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The namespace of the "id" attribute that links each workbook <sheet> to its relationship.
const QString RelNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Turns a relationship target into a package path: a leading "/" is measured from the package
// root, anything else from baseDir. For example baseDir "xl/" and target "../customXml/item1.xml"
// give "customXml/item1.xml".
QString Resolve(const QString& baseDir, const QString& target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : baseDir + target;
    // Relationship targets may step up with "../".
    QStringList parts;
    // Empty and "." segments are dropped; a ".." above the root has nothing to remove and is
    // ignored, so the result never starts with "..".
    for (const QString& p : path.split(u'/')) {
        if (p == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!p.isEmpty() && p != u".") {
            parts.append(p);
        }
    }
    return parts.join(u'/');
}

// The folder of a part with its trailing slash ("xl/workbook.xml" gives "xl/"); a part at the root
// gives an empty string.
QString DirOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Texts escape characters XML cannot hold as "_xHHHH_".
QString DecodeEscapes(QString s)
{
    // Most texts hold no escape, so they are returned without a copy.
    if (!s.contains(QStringLiteral("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Needs all seven characters "_xHHHH_" inside the string; "a_x0041_" becomes "aA".
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            // Four characters that are not hexadecimal leave the underscore to be copied as it
            // stands, and the scan goes on at the next character.
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The text of every <t> below the current element (a string item or an inline
// string), leaving out phonetic runs; ends on the element's end tag.
QString ReadRichText(QXmlStreamReader& x)
{
    QString text;
    // Called just after the element's start tag, so depth 1 is that element and the loop stops on
    // its own end tag.
    int depth = 1;
    int skipDepth = 0;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // skipDepth remembers the depth of the <rPh> being skipped, so every <t> inside it is
            // ignored until its end tag. readElementText consumes the end tag of <t>, so depth is
            // stepped back at once. For <si><r><t>ab</t></r><rPh><t>x</t></rPh></si> the result is
            // "ab".
            if (x.name() == u"rPh" && !skipDepth)
                skipDepth = depth;
            else if (x.name() == u"t" && !skipDepth)
                text += x.readElementText(QXmlStreamReader::IncludeChildElements), --depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == skipDepth)
                skipDepth = 0;
            --depth;
        }
    }
    return DecodeEscapes(text);
}

}  // namespace

bool IsDateFormatCode(const QString& code)
{
    QString plain;
    bool quoted = false;
    int bracket = 0;
    // Quoted literals, the character after "\", "_" or "*", and bracketed parts such as colours
    // are left out; the rest is lowercased. Thus "dd/mm/yyyy" counts as a date, "0.00" and "#,##0
    // \"days\"" do not, and "[h]:mm" counts only because of its "mm".
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (!bracket)
            plain += c.toLower();
    }
    // A code containing "general" is never a date, whatever letters it holds.
    if (plain.contains(QStringLiteral("general")))
        return false;
    for (QChar c : plain)
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')
            return true;
    return false;
}

// The built-in format numbers this reader treats as dates or times; a workbook's own definition of
// one of these numbers takes precedence in LoadSharedParts.
bool IsBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

namespace {

// Reads the workbook part when it is built; shared strings and styles wait for the first
// ReadSheet.
class TXlsxReader final : public TWorkbookReader {
public:
    explicit TXlsxReader(std::unique_ptr<TZipReader> zip) : FZip(std::move(zip))
    {
        ReadWorkbookPart();
    }

    TWorkbookFormat Format() const override { return wfXlsx; }

    // Cells come out sorted by row, then column; sorting is skipped when the part already lists
    // them in that order.
    void ReadSheet(int index) override
    {
        // Shared strings and date styles must be loaded before any value is resolved; later calls
        // return at once.
        LoadSharedParts();
        TWorksheet& sheet = FSheets[size_t(index)];
        // Cleared first, so reading a sheet a second time does not add its cells twice.
        sheet.Cells.clear();
        if (sheet.IsChart)
            return;
        const QString part = FSheetParts[size_t(index)];
        TZipPartStream stream(*FZip, part, FBudget);
        QXmlStreamReader x(&stream);
        // row stays -1 until the first <row>, so a <row> without "r" becomes row 0 and each
        // further one the next row.
        int row = -1;
        int nextCol = 0;
        bool ordered = true;
        bool selectionSeen = false;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = x.name();
            if (name == u"row") {
                const QStringView r = x.attributes().value(QStringLiteral("r"));
                if (r.isEmpty()) {
                    ++row;
                } else {
                    bool ok = false;
                    const int n = r.toInt(&ok);
                    if (!ok || n < 1 || n > MaxWorkbookRows)
                        throw EOfficeError(
                            QStringLiteral("the part %1 has a row numbered \"%2\" (line %3)")
                                .arg(part, r.toString())
                                .arg(x.lineNumber()));
                    // A row number not above the last one means the cells are out of order and
                    // must be sorted at the end; rows 3 then 2 set this.
                    if (n - 1 <= row)
                        ordered = false;
                    row = n - 1;
                }
                nextCol = 0;
            } else if (name == u"c") {
                // A cell that comes before any <row> is put in row 0.
                if (row < 0)
                    row = 0;
                TWorkbookCell cell;
                const QXmlStreamAttributes attrs = x.attributes();
                const QStringView ref = attrs.value(QStringLiteral("r"));
                if (ref.isEmpty()) {
                    cell.Col = nextCol;
                    cell.Row = row;
                } else {
                    int c = 0, r = 0;
                    if (!DecodeCellAddress(ref, c, r))
                        throw EOfficeError(
                            QStringLiteral("the part %1 has a cell at \"%2\" (line %3)")
                                .arg(part, ref.toString())
                                .arg(x.lineNumber()));
                    // Addresses are 1-based ("B3" gives column 1, row 2 after this step); a cell
                    // outside the current row also marks the sheet unsorted.
                    cell.Col = c - 1;
                    if (r - 1 != row)
                        ordered = false;
                    cell.Row = r - 1;
                }
                if (cell.Col >= MaxWorkbookCols)
                    throw EOfficeError(
                        QStringLiteral("the part %1 has a cell beyond the last column (line %2)")
                            .arg(part)
                            .arg(x.lineNumber()));
                // nextCol gives a cell without "r" the column after the previous cell, even when
                // that cell had no value and was dropped.
                if (cell.Col < nextCol)
                    ordered = false;
                nextCol = cell.Col + 1;
                const QString type = attrs.value(QStringLiteral("t")).toString();
                // A missing "s" reads as style 0, so the first cell format decides whether an
                // unstyled number is a date.
                const int style = attrs.value(QStringLiteral("s")).toInt();
                QString value;
                bool hasValue = false;
                while (!x.atEnd()) {
                    const auto token = x.readNext();
                    if (token == QXmlStreamReader::EndElement && x.name() == u"c")
                        break;
                    if (token != QXmlStreamReader::StartElement)
                        continue;
                    if (x.name() == u"v") {
                        value = x.readElementText(QXmlStreamReader::IncludeChildElements);
                        hasValue = true;
                    } else if (x.name() == u"f") {
                        cell.Formula = x.readElementText(QXmlStreamReader::IncludeChildElements);
                    } else if (x.name() == u"is") {
                        value = ReadRichText(x);
                        hasValue = true;
                    }
                }
                CheckPartXml(x, stream, part);
                // Cells with neither <v> nor <is>, such as styled empty cells or formulas without
                // a cached result, are not stored.
                if (!hasValue)
                    continue;
                SetValue(cell, type, style, value, part, x.lineNumber());
                // Each stored cell counts once against the budget, with the characters of its text
                // and formula.
                FBudget.Take(1, cell.Text.size() + cell.Formula.size());
                sheet.Cells.push_back(std::move(cell));
            } else if (name == u"selection" && !selectionSeen) {
                selectionSeen = true;
                int c = 0, r = 0;
                if (DecodeCellAddress(x.attributes().value(QStringLiteral("activeCell")), c, r))
                    sheet.ActiveRow = r - 1;
            }
        }
        CheckPartXml(x, stream, part);
        // The sort is stable, so two cells at the same address keep their order in the part.
        if (!ordered)
            std::stable_sort(sheet.Cells.begin(), sheet.Cells.end(),
                             [](const TWorkbookCell& a, const TWorkbookCell& b) {
                                 return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
                             });
    }

private:
    // A value that does not parse as its type is kept as text: one odd cell
    // (a number beyond the range of doubles, a date of another form) never
    // refuses the whole sheet.
    void SetValue(TWorkbookCell& cell, const QString& type, int style, const QString& value,
                  const QString& part, qint64 line)
    {
        // Shared string indexes are checked against the loaded table; a bad index refuses the
        // sheet, unlike a value that fails to parse.
        if (type == u"s") {
            bool ok = false;
            const qsizetype i = value.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= FShared.size())
                throw EOfficeError(
                    QStringLiteral(
                        "the part %1 refers to shared string \"%2\", which is missing (line %3)")
                        .arg(part, value)
                        .arg(line));
            cell.Kind = wvText;
            cell.Text = FShared[i];
        } else if (type == u"str" || type == u"inlineStr") {
            cell.Kind = wvText;
            cell.Text = DecodeEscapes(value);
        } else if (type == u"b") {
            cell.Kind = wvBoolean;
            // Any text but "1" reads as false.
            cell.Number = value.trimmed() == u"1" ? 1 : 0;
        } else if (type == u"e") {
            cell.Kind = wvError;
            cell.Text = value;
        } else if (type == u"d") {
            // ISO 8601 date and time; days since 30 December 1899.
            const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
            if (!dt.isValid()) {
                cell.Kind = wvText;
                cell.Text = value;
                return;
            }
            // Days since this date plus the fraction of the day: "1900-01-01T12:00:00" gives 2 +
            // 0.5 = 2.5.
            static const QDate epoch(1899, 12, 30);
            cell.Kind = wvDate;
            cell.Number = double(epoch.daysTo(dt.date())) +
                          double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
        } else {
            bool ok = false;
            cell.Number = QStringView(value).trimmed().toDouble(&ok);
            if (!ok) {
                cell.Kind = wvText;
                cell.Text = value;
                cell.Number = 0;
                return;
            }
            // Only a number whose style index lies in the cellXfs table and points to a date
            // format becomes a date; other numbers and styles out of range stay numbers.
            cell.Kind = style >= 0 && size_t(style) < FDateStyle.size() && FDateStyle[size_t(style)]
                            ? wvDate
                            : wvNumber;
        }
    }

    // Finds the workbook part, its shared strings, styles and sheet parts, and the active sheet. A
    // sheet whose relationship is missing, or a worksheet whose part is missing, raises
    // EOfficeError.
    void ReadWorkbookPart()
    {
        // Used when the package has no root relationships; among several officeDocument
        // relationships the last one wins.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        if (FZip->Contains(QStringLiteral("_rels/.rels"))) {
            for (const auto& rel : ReadRels(QStringLiteral("_rels/.rels"), QString()))
                if (rel.Type.endsWith(QStringLiteral("/officeDocument")))
                    workbookPart = rel.Target;
        }
        if (!FZip->Contains(workbookPart))
            throw EOfficeError(QStringLiteral("the package holds no workbook"));
        const QString dir = DirOf(workbookPart);
        // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; its targets are resolved
        // against "xl/".
        const QString relsPart =
            dir + QStringLiteral("_rels/") + workbookPart.mid(dir.size()) + QStringLiteral(".rels");
        QHash<QString, TRel> rels;
        if (FZip->Contains(relsPart)) {
            for (auto& rel : ReadRels(relsPart, dir)) {
                if (rel.Type.endsWith(QStringLiteral("/sharedStrings")))
                    FSharedPart = rel.Target;
                else if (rel.Type.endsWith(QStringLiteral("/styles")))
                    FStylesPart = rel.Target;
                rels.insert(rel.Id, rel);
            }
        }
        TZipPartStream stream(*FZip, workbookPart, FBudget);
        QXmlStreamReader x(&stream);
        int activeTab = 0;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"workbookView") {
                activeTab = x.attributes().value(QStringLiteral("activeTab")).toInt();
            } else if (x.name() == u"sheet") {
                const QXmlStreamAttributes a = x.attributes();
                TWorksheet sheet;
                sheet.Name = a.value(QStringLiteral("name")).toString();
                const QString id = a.value(RelNs, QStringLiteral("id")).toString();
                const auto it = rels.constFind(id);
                if (it == rels.constEnd())
                    throw EOfficeError(
                        QStringLiteral(
                            "the worksheet %1 has no part in the package (no relationship %2)")
                            .arg(sheet.Name, id));
                // Any relationship that is not a worksheet (a chart sheet, say) is kept as a sheet
                // without cells, and its part is not checked.
                sheet.IsChart = !it->Type.endsWith(QStringLiteral("/worksheet"));
                if (!sheet.IsChart && !FZip->Contains(it->Target))
                    throw EOfficeError(
                        QStringLiteral("the package has no part %1 for the worksheet %2")
                            .arg(it->Target, sheet.Name));
                FSheets.push_back(std::move(sheet));
                FSheetParts.push_back(it->Target);
            }
        }
        CheckPartXml(x, stream, workbookPart);
        // An activeTab outside the sheet list falls back to the first sheet.
        FActiveSheet = activeTab >= 0 && size_t(activeTab) < FSheets.size() ? activeTab : 0;
    }

    struct TRel {
        QString Id, Type, Target;
    };

    // baseDir is empty for the package's root relationships, so their targets stay package paths.
    std::vector<TRel> ReadRels(const QString& part, const QString& baseDir)
    {
        std::vector<TRel> rels;
        TZipPartStream stream(*FZip, part, FBudget);
        QXmlStreamReader x(&stream);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
                const QXmlStreamAttributes a = x.attributes();
                // External targets point outside the package and have no part to read.
                if (a.value(QStringLiteral("TargetMode")) == u"External")
                    continue;
                rels.push_back({a.value(QStringLiteral("Id")).toString(),
                                a.value(QStringLiteral("Type")).toString(),
                                Resolve(baseDir, a.value(QStringLiteral("Target")).toString())});
            }
        }
        CheckPartXml(x, stream, part);
        return rels;
    }

    // The flag is set before reading, so each part is read at most once per reader.
    void LoadSharedParts()
    {
        if (FSharedLoaded)
            return;
        FSharedLoaded = true;
        if (!FSharedPart.isEmpty() && FZip->Contains(FSharedPart)) {
            TZipPartStream stream(*FZip, FSharedPart, FBudget);
            QXmlStreamReader x(&stream);
            while (!x.atEnd())
                if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si") {
                    FShared.append(ReadRichText(x));
                    FBudget.Take(0, FShared.back().size());
                }
            CheckPartXml(x, stream, FSharedPart);
        }
        if (!FStylesPart.isEmpty() && FZip->Contains(FStylesPart)) {
            TZipPartStream stream(*FZip, FStylesPart, FBudget);
            QXmlStreamReader x(&stream);
            // numFmt ids mapped to whether their code shows a date; filled before cellXfs is
            // reached, so every xf looks them up once they are known.
            QHash<int, bool> customDates;
            bool inCellXfs = false;
            while (!x.atEnd()) {
                const auto token = x.readNext();
                if (token == QXmlStreamReader::EndElement && x.name() == u"cellXfs")
                    inCellXfs = false;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (x.name() == u"numFmt") {
                    const QXmlStreamAttributes a = x.attributes();
                    customDates.insert(
                        a.value(QStringLiteral("numFmtId")).toInt(),
                        IsDateFormatCode(a.value(QStringLiteral("formatCode")).toString()));
                } else if (x.name() == u"cellXfs") {
                    // Only xf elements inside cellXfs are collected, so the position of each in
                    // FDateStyle is the "s" index that cells use.
                    inCellXfs = true;
                } else if (x.name() == u"xf" && inCellXfs) {
                    const int id = x.attributes().value(QStringLiteral("numFmtId")).toInt();
                    const auto it = customDates.constFind(id);
                    FDateStyle.push_back(it != customDates.constEnd() ? *it
                                                                      : IsBuiltinDateFormat(id));
                }
            }
            CheckPartXml(x, stream, FStylesPart);
        }
    }

    std::unique_ptr<TZipReader> FZip;
    // The part of each sheet, at the same index as FSheets, including chart sheets whose part is
    // never read.
    std::vector<QString> FSheetParts;
    QString FSharedPart, FStylesPart;
    bool FSharedLoaded = false;
    QStringList FShared;
    // Per cellXfs entry, whether its number format shows a date.
    std::vector<bool> FDateStyle;
};

}  // namespace

// The workbook part is read here, so a package without a readable workbook raises EOfficeError
// from this call.
std::unique_ptr<TWorkbookReader> OpenXlsxReader(std::unique_ptr<TZipReader> zip)
{
    return std::make_unique<TXlsxReader>(std::move(zip));
}
