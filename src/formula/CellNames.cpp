/*
 * Parses and prints cell references in A1 and R1C1 notation, and keeps a list of named cells.
 * ParseCellRef first tries a one-pass shortcut for plain A1 names such as "B12" and otherwise
 * falls back to ParseCellRefGeneral, which reads an optional "Name!" grid prefix and then hands
 * the cell part to ParseCellPart. ParseRangeRef chains two such reads around a colon. ReadDigits
 * and ColumnLettersToNumber saturate at MaxRefNumber, so the int64 arithmetic in RefToCell and
 * CellToNameParts cannot overflow. TCellNameList accepts only names that cannot be read as a cell
 * reference in either notation.
 */
#include "CellNames.h"

#include "CellSource.h"

#include <AsciiChars.h>
#include <SysUtils.h>

#include <algorithm>

namespace {

// Only ASCII 'a'..'z' change, by subtracting 32; every other code unit passes through as it is.
inline char16_t Upper(char16_t u) { return (u >= 'a' && u <= 'z') ? char16_t(u - 32) : u; }

// Reads decimal digits from text[pos]; saturates at MaxRefNumber.
qsizetype ReadDigits(QStringView text, qsizetype pos, int64_t& value)
{
    value = 0;
    qsizetype j = pos;
    while (j < text.size() && IsAsciiDigit(text[j].unicode())) {
        // Once the value reaches MaxRefNumber, further digits are still consumed but ignored, so a
        // twenty-digit row reports all twenty characters with the value MaxRefNumber.
        if (value < MaxRefNumber)
            value = std::min<int64_t>(MaxRefNumber, value * 10 + (text[j].unicode() - '0'));
        ++j;
    }
    // The count of digits read; 0 means no digit stands at pos, which callers treat as a failed
    // reference.
    return j - pos;
}

// The cell part of a reference (no grid prefix) from text[pos].
bool ParseCellPart(QStringView text, qsizetype pos, TCellNameMode mode, TCellRefParts& out)
{
    const qsizetype n = text.size();
    qsizetype j = pos;
    // Reading past the end yields 0, which is none of letter, digit, '$', 'R' or 'C', so the
    // checks below need no separate bounds tests.
    auto at = [&](qsizetype k) -> char16_t { return k < n ? text[k].unicode() : char16_t(0); };
    if (mode == nmA1) {
        out.ColAbsolute = at(j) == '$';
        if (out.ColAbsolute)
            ++j;
        const qsizetype colPos = j;
        while (IsAsciiLetter(at(j)))
            ++j;
        if (j == colPos)
            return false;
        out.ColPos = colPos;
        out.ColLen = j - colPos;
        // The span holds at least one letter and nothing else, so the -1 result of
        // ColumnLettersToNumber cannot occur here.
        out.Col = ColumnLettersToNumber(text.mid(colPos, j - colPos));
        out.RowAbsolute = at(j) == '$';
        if (out.RowAbsolute)
            ++j;
        out.RowPos = j;
        out.RowLen = ReadDigits(text, j, out.Row);
        if (out.RowLen == 0)
            return false;
        j += out.RowLen;
    } else {
        // In RC form a "$" may stand before or after the letter, and either one sets the flag, so
        // "$R3C$2" marks both parts absolute.
        out.RowAbsolute = at(j) == '$';
        if (out.RowAbsolute)
            ++j;
        if (Upper(at(j)) != 'R')
            return false;
        ++j;
        if (at(j) == '$') {
            out.RowAbsolute = true;
            ++j;
        }
        out.RowPos = j;
        out.RowLen = ReadDigits(text, j, out.Row);
        if (out.RowLen == 0)
            return false;
        j += out.RowLen;
        out.ColAbsolute = at(j) == '$';
        if (out.ColAbsolute)
            ++j;
        if (Upper(at(j)) != 'C')
            return false;
        ++j;
        if (at(j) == '$') {
            out.ColAbsolute = true;
            ++j;
        }
        out.ColPos = j;
        out.ColLen = ReadDigits(text, j, out.Col);
        if (out.ColLen == 0)
            return false;
        j += out.ColLen;
    }
    // Callers must set out.Start before this call; Length is measured from there and so includes
    // any grid prefix read before pos.
    out.Length = j - out.Start;
    return true;
}

// A grid prefix "Name!" at text[pos]: returns the length of the name (0: none).
qsizetype GridPrefix(QStringView text, qsizetype pos)
{
    qsizetype j = pos;
    while (j < text.size()) {
        const char16_t u = text[j].unicode();
        if (IsAsciiLetter(u) || IsAsciiDigit(u) || u == '_')
            ++j;
        else
            break;
    }
    // The name must be followed directly by '!': at position 0 of "Sheet2!A1" this returns 6,
    // while "Sheet2" with nothing after it returns 0.
    if (j > pos && j < text.size() && text[j] == u'!')
        return j - pos;
    return 0;
}

}  // namespace

int64_t ColumnLettersToNumber(QStringView letters) noexcept
{
    if (letters.isEmpty())
        return -1;
    int64_t value = 0;
    for (QChar c : letters) {
        const char16_t u = c.unicode();
        if (!IsAsciiLetter(u))
            return -1;
        // Worked example "AA": 0*26+1 gives 1, then 1*26+1 gives 27. Upper makes "aa" give the
        // same result.
        if (value < MaxRefNumber)
            value = std::min<int64_t>(MaxRefNumber, value * 26 + (Upper(u) - 'A' + 1));
    }
    return value;
}

QString ColumnNumberToLetters(int64_t number)
{
    QString s;
    if (number < 1)
        return s;
    // Base 26 needs at most 14 letters for any int64 value, so 16 slots always suffice.
    char16_t buf[16];
    int k = 16;
    while (number > 0 && k > 0) {
        // Example: 703 becomes 702 ('A', quotient 27), then 26 ('A', quotient 1), then 0 ('A'),
        // giving "AAA".
        --number;  // bijective base 26: no zero digit
        buf[--k] = char16_t('A' + number % 26);
        number /= 26;
    }
    return QString(reinterpret_cast<const QChar*>(buf + k), 16 - k);
}

bool ParseCellRef(QStringView text, qsizetype pos, TCellNameMode mode, TCellRefParts& out,
                  bool allowGrid) noexcept
{
    if (mode == nmA1 && pos >= 0 && pos < text.size()) {
        // The common "B12": up to four letters and nine digits (far below
        // MaxRefNumber), followed by nothing that could make the letters and
        // digits a grid name ("B12!") or a longer word.  Read in one pass,
        // with the parts the general reader would report.
        const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
        const qsizetype n = text.size();
        qsizetype j = pos;
        int64_t col = 0;
        // Up to five letters and ten digits are read so that the check below can reject a fifth
        // letter or a tenth digit instead of taking a prefix as the whole name. The values stay
        // far below MaxRefNumber, so no saturation is needed.
        while (j < n && j - pos < 5 && IsAsciiLetter(p[j])) {
            col = col * 26 + (Upper(p[j]) - 'A' + 1);
            ++j;
        }
        const qsizetype letters = j - pos;
        int64_t row = 0;
        while (j < n && j - pos - letters < 10 && IsAsciiDigit(p[j])) {
            row = row * 10 + (p[j] - '0');
            ++j;
        }
        const qsizetype digits = j - pos - letters;
        const char16_t next = j < n ? p[j] : char16_t(0);
        // A following word character, '!' or '$' sends the text to the general reader. That covers
        // "B12!" as a grid prefix and "B12x" as a longer word. A leading "$" already fails here
        // because letters is then 0.
        if (letters >= 1 && letters <= 4 && digits >= 1 && digits <= 9 && !IsAsciiLetter(next) &&
            !IsAsciiDigit(next) && next != '_' && next != '!' && next != '$') {
            out = TCellRefParts{};
            out.Start = pos;
            out.Length = j - pos;
            out.Col = col;
            out.Row = row;
            out.ColPos = pos;
            out.ColLen = letters;
            out.RowPos = pos + letters;
            out.RowLen = digits;
            return true;
        }
    }
    // Reached for "$" forms, RC mode, grid prefixes, long names and positions outside the text;
    // the general reader rejects the last of these.
    return cellnames_detail::ParseCellRefGeneral(text, pos, mode, out, allowGrid);
}

bool cellnames_detail::ParseCellRefGeneral(QStringView text, qsizetype pos, TCellNameMode mode,
                                           TCellRefParts& out, bool allowGrid) noexcept
{
    out = TCellRefParts{};
    if (pos < 0 || pos >= text.size())
        return false;
    out.Start = pos;
    qsizetype j = pos;
    if (allowGrid) {
        const qsizetype g = GridPrefix(text, pos);
        if (g > 0) {
            out.HasGrid = true;
            out.GridStart = pos;
            out.GridLength = g;
            j = pos + g + 1;
        }
    }
    if (ParseCellPart(text, j, mode, out))
        return true;
    if (out.HasGrid) {
        // "A1!..." is not a prefix followed by a reference; nothing else is either.
        out = TCellRefParts{};
    }
    return false;
}

bool ParseRangeRef(QStringView text, qsizetype pos, TCellNameMode mode,
                   TRangeRefParts& out) noexcept
{
    out = TRangeRefParts{};
    TCellRefParts first;
    if (!ParseCellRef(text, pos, mode, first, true))
        return false;
    const qsizetype colon = first.Start + first.Length;
    // Unlike the scan in ForEachReferenceAndWord, this reader requires the ':' immediately after
    // the first end, with no spaces.
    if (colon >= text.size() || text[colon] != u':')
        return false;
    TCellRefParts last;
    // The second end may not carry its own prefix. The first end's prefix is moved into the range
    // and cleared from First, so it belongs to the range alone.
    if (!ParseCellRef(text, colon + 1, mode, last, false))
        return false;
    out.Start = pos;
    out.Length = last.Start + last.Length - pos;
    out.HasGrid = first.HasGrid;
    out.GridStart = first.GridStart;
    out.GridLength = first.GridLength;
    first.HasGrid = false;
    first.GridStart = first.GridLength = 0;
    out.First = first;
    out.Last = last;
    return true;
}

bool IsCellName(QStringView text, TCellNameMode mode) noexcept
{
    TCellRefParts ref;
    // ParseCellRef ignores what follows the reference, so the length test is what rejects texts
    // like "B2x".
    return ParseCellRef(text, 0, mode, ref, false) && ref.Length == text.size();
}

bool LooksLikeCellReference(QStringView text) noexcept
{
    return IsCellName(text, nmA1) || IsCellName(text, nmRC);
}

QString CellToName(int32_t col, int32_t row, int32_t fixedCols, int32_t fixedRows,
                   TCellNameMode mode)
{
    QString colPart, rowPart;
    CellToNameParts(col, row, fixedCols, fixedRows, mode, colPart, rowPart);
    return mode == nmRC ? rowPart + colPart : colPart + rowPart;
}

void CellToNameParts(int32_t col, int32_t row, int32_t fixedCols, int32_t fixedRows,
                     TCellNameMode mode, QString& colPart, QString& rowPart)
{
    // Widening before the subtraction keeps col - fixedCols + 1 from overflowing int32. Example:
    // col 3 with fixedCols 1 gives 3, which is "C" in A1 form. In A1 mode a number below 1 yields
    // empty letters.
    const int64_t colNo = int64_t(col) - fixedCols + 1;
    const int64_t rowNo = int64_t(row) - fixedRows + 1;
    if (mode == nmRC) {
        colPart = QStringLiteral("C") + QString::number(colNo);
        rowPart = QStringLiteral("R") + QString::number(rowNo);
    } else {
        colPart = ColumnNumberToLetters(colNo);
        rowPart = QString::number(rowNo);
    }
}

TGridCoord NameToCell(QStringView name, int32_t fixedCols, int32_t fixedRows, TCellNameMode mode)
{
    TCellRefParts ref;
    TGridCoord cell{-1, -1};
    if (!ParseCellRef(name, 0, mode, ref, false) || ref.Length != name.size())
        return TGridCoord{-1, -1};
    if (!RefToCell(ref, fixedCols, fixedRows, cell))
        return TGridCoord{-1, -1};
    return cell;
}

// ---------------------------------------------------------------------------
// TCellNameList

bool TCellNameList::IsValidName(QStringView name)
{
    // Names must start with a letter and hold only letters, digits and '_'. For example "Total_1"
    // passes, while "B2" and "R1C1" are rejected by the last check.
    if (name.isEmpty() || !IsAsciiLetter(name[0].unicode()))
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (!IsAsciiLetter(u) && !IsAsciiDigit(u) && u != '_')
            return false;
    }
    return !LooksLikeCellReference(name);
}

int TCellNameList::Add(const QString& name, TGridCoord cell)
{
    if (!IsValidName(name))
        return -1;
    // Duplicates are not checked, so IndexOf returns the earliest entry that SameText matches.
    FItems.push_back(TEntry{name, cell});
    return Count() - 1;
}

int TCellNameList::IndexOf(QStringView name) const
{
    for (size_t k = 0; k < FItems.size(); ++k)
        if (SameText(FItems[k].Name, name))
            return static_cast<int>(k);
    return -1;
}

bool TCellNameList::SetName(int index, const QString& name)
{
    if (!IsValidName(name))
        return false;
    // The name is checked first, so a rejected name leaves the entry unchanged. An out-of-range
    // index throws from at(), whereas Delete ignores one.
    FItems.at(static_cast<size_t>(index)).Name = name;
    return true;
}

void TCellNameList::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}
