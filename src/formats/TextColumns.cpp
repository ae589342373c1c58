/*
 * Lays out cell texts as plain-text columns and reads such columns back. TextColumnWidth gives the
 * text width a column needs, and TAlignedListing uses those widths with AlignInColumn to build
 * each row's line plus its continuation lines. FixedWidthField pads or cuts one field.
 * TFixedWidthReader splits each line at its sorted start positions and passes every field, then
 * the line's end, to a TFixedWidthHandler.
 */
#include "TextColumns.h"

#include "SysUtils.h"

#include <algorithm>

TFixedWidthHandler::~TFixedWidthHandler() = default;

namespace {

const QLatin1StringView kCrLf("\r\n");

// Trims blanks (spaces, tabs and other characters up to U+0020) at both ends.
QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

}  // namespace

int TextColumnWidth(QStringView text, bool multiLine)
{
    if (!multiLine)
        return int(text.size());
    qsizetype widest = 0, from = 0;
    // Splits at CR LF only, so for "ab\r\ncdef" the widths are 2 and 4, giving 4; a lone CR or LF
    // counts as a character.
    for (;;) {
        const qsizetype at = text.indexOf(kCrLf, from);
        const qsizetype end = at < 0 ? text.size() : at;
        widest = std::max(widest, end - from);
        if (at < 0)
            break;
        from = at + 2;
    }
    return int(widest);
}

QString AlignInColumn(QString text, int width, TTextColumnAlign align)
{
    if (align == tcaRight) {
        if (text.size() < width)
            text.prepend(QString(width - text.size(), u' '));
    } else if (align == tcaCenter) {
        // Pads both sides at once, so an odd difference overshoots by one: "ab" in width 5 becomes
        // " ab " and then "  ab  " with 6 characters.
        while (text.size() < width)
            text = u' ' + text + u' ';
    }
    return text;
}

TAlignedListing::TAlignedListing(std::vector<int> widths, bool multiLine)
    : FWidths(std::move(widths)), FMultiLine(multiLine)
{
}

void TAlignedListing::AddRow(const std::vector<TAlignedCell>& cells, QStringList& lines) const
{
    QString line;
    QStringList continuation;
    int start = 0;  // the column's first character
    for (size_t i = 0; i < cells.size() && i < FWidths.size(); ++i) {
        const int width = FWidths[i];
        QString t = cells[i].Text;
        const qsizetype br = t.indexOf(kCrLf);
        if (br >= 0) {
            if (FMultiLine) {
                const QStringList parts = t.split(kCrLf);
                for (qsizetype k = 1; k < parts.size(); ++k) {
                    // The k-th further line of each cell goes to continuation line k, which is
                    // created on demand and padded to the column's start because earlier cells may
                    // have had fewer lines.
                    if (continuation.size() < k)
                        continuation.append(QString());
                    QString& c = continuation[k - 1];
                    if (c.size() < start)
                        c += QString(start - c.size(), u' ');
                    c += AlignInColumn(parts[k], width, cells[i].Align);
                }
            }
            // Only the part before the first CR LF stays in the row's line, also when multi-line
            // cells are off.
            t.truncate(br);
        }
        t = AlignInColumn(std::move(t), width, cells[i].Align);
        line += t;
        // Pads to the width plus the separating space; an overshooting centred text already has
        // width+1 characters and gets none.
        if (t.size() < width + 1)
            line += QString(width + 1 - t.size(), u' ');
        start += width + 1;
    }
    lines.append(line);
    lines.append(continuation);
}

QString FixedWidthField(QStringView text, int width)
{
    width = std::max(width, 0);
    if (text.size() >= width)
        return text.left(width).toString();
    return text.toString() + QString(width - text.size(), u' ');
}

TFixedWidthReader::TFixedWidthReader(std::vector<int32_t> positions, bool trim)
    : FPositions(std::move(positions)), FTrim(trim)
{
    if (FPositions.empty())
        throw Exception(
            QStringLiteral("No field positions given: at least one start position is needed"));
    for (int32_t p : FPositions)
        if (p < 1)
            throw Exception(
                QStringLiteral("Invalid field position %1: positions start at 1").arg(p));
    // Sorting lets the positions come in any order; two equal positions give an empty field.
    std::sort(FPositions.begin(), FPositions.end());
}

void TFixedWidthReader::Read(QStringView text, qsizetype maxLines,
                             TFixedWidthHandler& handler) const
{
    qsizetype pos = 0, lines = 0;
    const qsizetype n = text.size();
    while (pos < n && (maxLines < 0 || lines < maxLines)) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = text.mid(pos, end - pos);
        for (size_t k = 0; k < FPositions.size(); ++k) {
            // Positions {1,5} on "abcdefg" give "abcd" and "efg"; a field starting past the line's
            // end stays empty but is still reported, so every line yields FieldCount fields.
            const qsizetype from = qsizetype(FPositions[k]) - 1;
            const qsizetype to =
                k + 1 < FPositions.size() ? qsizetype(FPositions[k + 1]) - 1 : line.size();
            QStringView field;
            if (from < line.size())
                field = line.mid(from, std::min(to, line.size()) - from);
            if (FTrim)
                field = TrimBlanks(field);
            handler.Field(int(k), field.toString());
        }
        ++lines;
        // CR LF is consumed as one break, while a lone CR or LF ends a line by itself, so "a\n\nb"
        // yields an empty middle line.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        pos = end + 1;
        if (!handler.EndRow())
            break;
    }
}
