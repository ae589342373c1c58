// Reads the records of a BIFF5/BIFF8 workbook stream. A record is a type, a
// length and that many bytes; a record longer than the stream, a text longer
// than its record, a shared-string index past the table raise EOfficeError.
#include "XlsBiff.h"

#include <algorithm>
#include <cstring>

namespace {

// The record types this reader acts on; ReadGlobal and ReadCell pass over every other type through
// their default cases.
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kContinue = 0x003C,
                   kCodePage = 0x0042, kDateMode = 0x0022, kFilePass = 0x002F, kFormat = 0x041E,
                   kXf = 0x00E0, kSst = 0x00FC, kFormula = 0x0006, kString = 0x0207,
                   kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kLabel = 0x0204,
                   kRString = 0x00D6, kLabelSst = 0x00FD, kBoolErr = 0x0205, kShrFmla = 0x04BC,
                   kArray = 0x0221, kTable = 0x0236;

// Every damage check ends here, and it never returns, so code after a failed bound check never
// runs on the bad input.
[[noreturn]] void Damaged(const QString& why)
{
    throw EOfficeError(QStringLiteral("the file is no readable .xls workbook (%1)").arg(why));
}

// Builds each value byte by byte from little-endian order, so the result does not depend on the
// host's byte order or alignment; callers must already have checked that 2, 4 or 8 bytes lie
// inside the record.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
double F64(const uint8_t* p)
{
    // The eight bytes are gathered into an integer and then copied into the double, so no
    // unaligned or type-punned read takes place.
    const uint64_t bits = uint64_t(U32(p)) | (uint64_t(U32(p + 4)) << 32);  // little-endian IEEE
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return v;
}

// An RK number: 30 bits of an integer or the high 30 bits of a double,
// optionally divided by 100.
double RkValue(uint32_t rk)
{
    double v = 0;
    if (rk & 0x02) {
        // Bit 1 marks an integer: the cast to int32_t makes the shift keep the sign, e.g. rk
        // 0x0000000A gives 10 >> 2 = 2, and 0x0000000B gives 2 / 100 = 0.02.
        v = double(int32_t(rk) >> 2);
    } else {
        // The two flag bits are cleared and the other 30 bits become the top of a double whose low
        // 32 bits are zero.
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return rk & 0x01 ? v / 100 : v;
}

// The bytes of one record and its CONTINUE records, read in order. Texts may
// cross from one piece to the next; each piece that continues a text's
// characters begins with a new flags byte (BIFF8).
class TBiffText {
public:
    // FTotal adds up every piece, so Remaining counts the bytes left across all pieces, including
    // the flags bytes a continued text still has to read.
    explicit TBiffText(std::vector<std::pair<const uint8_t*, size_t>> parts)
        : FParts(std::move(parts))
    {
        for (const auto& part : FParts)
            FTotal += part.second;
    }
    TBiffText(const uint8_t* p, size_t n) : FParts{{p, n}}, FTotal(n) {}

    // Empty and fully read pieces are passed first, so this is true only when no piece has a byte
    // left.
    bool AtEnd()
    {
        SkipEmptyParts();
        return FPart >= FParts.size();
    }
    size_t Remaining() const { return FTotal - FConsumed; }
    // Moves to the next piece that has bytes before reading, so Word and DWord may straddle a
    // boundary between two pieces.
    uint8_t Byte()
    {
        SkipEmptyParts();
        if (FPart >= FParts.size())
            Damaged(QStringLiteral("a text runs past the end of its record"));
        ++FConsumed;
        return FParts[FPart].first[FAt++];
    }
    uint16_t Word()
    {
        const uint8_t lo = Byte();
        // The low byte is read in its own statement so the two Byte calls happen in a fixed order.
        return uint16_t(lo | (Byte() << 8));
    }
    uint32_t DWord()
    {
        const uint16_t lo = Word();
        return lo | (uint32_t(Word()) << 16);
    }
    // The total is checked before the loop, so each pass finds a piece with bytes left and FPart
    // never runs past FParts.
    void Skip(size_t n)
    {
        if (n > Remaining())
            Damaged(QStringLiteral("a text runs past the end of its record"));
        while (n) {
            SkipEmptyParts();
            const size_t step = std::min(n, FParts[FPart].second - FAt);
            FAt += step;
            FConsumed += step;
            n -= step;
        }
    }

    // A BIFF8 text of `count` characters after its flags byte: 8-bit characters
    // stand for the first 256 code points, 16-bit ones are UTF-16.
    QString Unicode(size_t count)
    {
        // Only an empty text at the very end may omit its flags byte; anywhere else the flags byte
        // is read even when count is 0.
        if (count == 0 && AtEnd())
            return {};  // an empty text may leave out its flags
        const uint8_t flags = Byte();
        bool wide = flags & 0x01;
        // The run count and the phonetic size come before the characters, but their data comes
        // after them and is skipped in one step below.
        const size_t runs = flags & 0x08 ? Word() : 0;
        const size_t extra = flags & 0x04 ? DWord() : 0;
        QString out;
        // Each character takes a byte at least: a count beyond the bytes left is damage.
        if (count > Remaining())
            Damaged(QStringLiteral("a text of %1 characters runs past the end of its record")
                        .arg(count));
        // Reserving only after the size check keeps a damaged count from setting aside memory.
        out.reserve(qsizetype(count));
        for (size_t k = 0; k < count; ++k) {
            // A text that reaches the end of a piece goes on after one flags byte in the next
            // piece, e.g. 5 wide characters with 6 bytes left read 3 here and then may read the
            // other 2 as single bytes if the new flags clear bit 0.
            if (FPart < FParts.size() && FAt == FParts[FPart].second) {
                // The characters go on in the next piece, which says their width anew.
                ++FPart;
                FAt = 0;
                wide = Byte() & 0x01;
                // Checked again because the new flags byte has used up one of the remaining bytes.
                if (count - k > Remaining())
                    Damaged(QStringLiteral("a text runs past the end of its record"));
            }
            // Each 16-bit unit becomes one QChar, so a surrogate pair comes through as its two
            // halves.
            out += QChar(wide ? Word() : char16_t(Byte()));
        }
        // Skip works across pieces, so formatting runs that spill into a CONTINUE record are
        // passed too; data longer than the record raises an error.
        Skip(runs * 4 + extra);  // formatting runs and phonetic data
        return out;
    }

private:
    // The >= test passes over both pieces of size zero and pieces already read to their end.
    void SkipEmptyParts()
    {
        while (FPart < FParts.size() && FAt >= FParts[FPart].second) {
            ++FPart;
            FAt = 0;
        }
    }

    // Pointers into the workbook's stream; TBiffText reads them and owns none of the bytes.
    std::vector<std::pair<const uint8_t*, size_t>> FParts;
    // Index of the current piece, and FAt is the offset of the next byte within it.
    size_t FPart = 0;
    size_t FAt = 0;
    size_t FTotal = 0;
    // Bytes read or skipped so far; FTotal minus this gives Remaining.
    size_t FConsumed = 0;
};

// The name of a code page for the decoder (BIFF5 texts are bytes in the
// workbook's code page).
QByteArray CodePageName(uint16_t cp)
{
    // Code pages without a case of their own follow the two rules below: 874 and 1250 to 1258 get
    // a windows- name and any other an IBM name, e.g. 850 gives "IBM850"; ReadGlobal rejects a
    // name the decoder does not know.
    switch (cp) {
    case 367: return "US-ASCII";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1200: return "UTF-16LE";
    case 1361: return "Johab";
    case 10000:
    case 32768: return "macintosh";
    case 32769: return "windows-1252";
    default: break;
    }
    if (cp == 874 || (cp >= 1250 && cp <= 1258))
        return "windows-" + QByteArray::number(cp);
    return "IBM" + QByteArray::number(cp);
}

}  // namespace

// An unknown code also yields "#VALUE!", so an error cell always gets an error text.
const char* BiffErrorText(uint8_t code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#VALUE!";
    }
}

// Returns false only at or past the end of the stream; a header or body cut short raises instead,
// e.g. with FSize 100 and at 98 only 2 header bytes remain.
bool TBiffWorkbook::RecordAt(size_t at, TRecord& r) const
{
    if (at >= FSize)
        return false;
    if (FSize - at < 4)
        Damaged(QStringLiteral("the workbook stream ends inside a record header"));
    r.Type = U16(FData + at);
    r.Size = U16(FData + at + 2);
    // Written as a subtraction, so at + 4 + Size cannot overflow before the comparison.
    if (FSize - at - 4 < r.Size)
        Damaged(QStringLiteral("a record at offset %1 runs past the end of the workbook stream")
                    .arg(at));
    r.Data = FData + at + 4;
    r.Next = at + 4 + r.Size;
    return true;
}

// Gathers the record and the CONTINUE records right after it, and moves r.Next past them so a
// caller resuming at r.Next does not read them as records of their own.
std::vector<std::pair<const uint8_t*, size_t>> TBiffWorkbook::WithContinues(TRecord& r) const
{
    std::vector<std::pair<const uint8_t*, size_t>> parts{{r.Data, r.Size}};
    TRecord next;
    while (RecordAt(r.Next, next) && next.Type == kContinue) {
        parts.emplace_back(next.Data, next.Size);
        r.Next = next.Next;
    }
    return parts;
}

// The state is reset so an incomplete multibyte sequence at the end of one text cannot run into
// the next.
QString TBiffWorkbook::ByteText(const uint8_t* p, size_t n)
{
    FDecoder.resetState();
    return FDecoder.decode(QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(n)));
}

// FData and FSize come from the stream the object keeps, so every TRecord and TBiffText pointer
// refers to bytes owned by this workbook.
TBiffWorkbook::TBiffWorkbook(QByteArray stream, TReadBudget& budget)
    : FStream(std::move(stream)),
      FData(reinterpret_cast<const uint8_t*>(FStream.constData())),
      FSize(size_t(FStream.size()))
{
    TRecord r;
    // The BOF record's first word gives the version: 0x0600 reads as BIFF8 and 0x0500 as BIFF5;
    // any other version raises.
    if (!RecordAt(0, r) || r.Type != kBof || r.Size < 4)
        Damaged(QStringLiteral("the workbook stream does not begin with a BOF record"));
    const uint16_t version = U16(r.Data);
    if (version == 0x0600)
        FVersion = 8;
    else if (version == 0x0500)
        FVersion = 5;
    else
        Damaged(
            QStringLiteral("BIFF version %1 is not read").arg(version, 4, 16, QLatin1Char('0')));
    if (FVersion == 5)
        FDecoder = QStringDecoder("windows-1252");  // until a CODEPAGE record names another
    size_t at = r.Next;
    // Globals are read up to their EOF record; a stream that ends before it raises.
    for (;;) {
        if (!RecordAt(at, r))
            Damaged(QStringLiteral("the workbook globals have no EOF record"));
        at = r.Next;
        if (r.Type == kEof)
            break;
        ReadGlobal(r, budget);
        // ReadSst may have moved r.Next past CONTINUE records, so the position is read again after
        // each global.
        at = r.Next;  // past the CONTINUE records a global consumed
    }
    // XF i counts as a date when a FORMAT record with its format id has a date code, or else when
    // the id is a built-in date format; find_if takes the first FORMAT with that id, so with
    // duplicates the earliest wins.
    FXfIsDate.resize(FXfFormat.size());
    for (size_t i = 0; i < FXfFormat.size(); ++i) {
        const uint16_t id = FXfFormat[i];
        const auto defined = std::find_if(FFormats.begin(), FFormats.end(),
                                          [&](const auto& f) { return f.first == id; });
        FXfIsDate[i] = defined != FFormats.end() ? defined->second : IsBuiltinDateFormat(id);
    }
}

void TBiffWorkbook::ReadGlobal(TRecord& r, TReadBudget& budget)
{
    switch (r.Type) {
    // A password-protected workbook gets its own message instead of being called damaged.
    case kFilePass: throw EOfficeError(QStringLiteral("the workbook is protected by a password"));
    case kCodePage:
        // Only BIFF5 texts are bytes in a code page; BIFF8 texts give their width in their flags
        // byte, so a CODEPAGE record there is ignored.
        if (r.Size >= 2 && FVersion == 5) {
            FCodePage = U16(r.Data);
            FDecoder = QStringDecoder(CodePageName(FCodePage).constData());
            if (!FDecoder.isValid())
                throw EOfficeError(
                    QStringLiteral("the workbook's texts are in a character set that cannot be "
                                   "read (code page %1)")
                        .arg(FCodePage));
        }
        break;
    case kDateMode:
        if (r.Size >= 2)
            FDate1904 = U16(r.Data) == 1;
        break;
    case kXf:
        if (r.Size >= 4)
            FXfFormat.push_back(U16(r.Data + 2));
        break;
    case kFormat: {
        // BIFF8 stores the format id, a 16-bit character count and a flagged text; BIFF5 stores
        // the id, one length byte and that many code-page bytes.
        if (r.Size < 3)
            break;
        const uint16_t id = U16(r.Data);
        QString code;
        if (FVersion == 8) {
            TBiffText t(r.Data + 2, r.Size - 2);
            code = t.Unicode(t.Word());
        } else {
            const size_t n = r.Data[2];
            if (n > r.Size - 3)
                Damaged(QStringLiteral("a number format runs past the end of its record"));
            code = ByteText(r.Data + 3, n);
        }
        FFormats.emplace_back(id, IsDateFormatCode(code));
        break;
    }
    case kBoundSheet: {
        // The sheet's BOF offset is at byte 0, its kind at byte 5 and the name length at byte 6:
        // characters in BIFF8, bytes in BIFF5.
        if (r.Size < 7)
            Damaged(QStringLiteral("a sheet entry is too short"));
        TSheetEntry e;
        e.Offset = U32(r.Data);
        e.Kind = r.Data[5];
        const size_t n = r.Data[6];
        if (FVersion == 8) {
            TBiffText t(r.Data + 7, r.Size - 7);
            e.Name = t.Unicode(n);
        } else {
            if (n > r.Size - 7)
                Damaged(QStringLiteral("a sheet name runs past the end of its record"));
            e.Name = ByteText(r.Data + 7, n);
        }
        FSheets.push_back(std::move(e));
        break;
    }
    case kSst:
        if (FVersion == 8)
            ReadSst(r, budget);
        break;
    default: break;
    }
}

void TBiffWorkbook::ReadSst(TRecord& r, TReadBudget& budget)
{
    TBiffText t(WithContinues(r));
    // The first word of the table is read and dropped; the second is the number of strings.
    t.DWord();  // references to the table in all; not needed
    const uint32_t count = t.DWord();
    // Every string takes three bytes at least: a count the data cannot hold is
    // found before any memory is set aside for it.
    if (count > t.Remaining() / 3)
        Damaged(QStringLiteral("the shared string table declares %1 strings in %2 bytes")
                    .arg(count)
                    .arg(t.Remaining()));
    FSst.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A table whose bytes run out before its count is reached raises here instead of reading
        // past it.
        if (t.AtEnd())
            Damaged(QStringLiteral("the shared string table ends after %1 of its %2 strings")
                        .arg(i)
                        .arg(count));
        FSst.push_back(t.Unicode(t.Word()));
        // Each string's length is charged to the budget as it is read.
        budget.Take(0, FSst.back().size());
    }
}

void TBiffWorkbook::AddNumber(std::vector<TWorkbookCell>& cells, uint16_t row, uint16_t col,
                              uint16_t xf, double value) const
{
    TWorkbookCell cell;
    cell.Row = row;
    cell.Col = col;
    cell.Number = value;
    cell.Kind = wvNumber;
    // An XF index past the table leaves the value a plain number.
    if (xf < FXfIsDate.size() && FXfIsDate[xf]) {
        // Days since 30 December 1899; the 1904 date system counts from 1 January 1904.
        cell.Kind = wvDate;
        if (FDate1904)
            cell.Number += 1462;
    }
    cells.push_back(std::move(cell));
}

// One cell record of a sheet. A formula whose result is a text leaves
// `pendingText` set: the text follows in a STRING record.
void TBiffWorkbook::ReadCell(const TRecord& r, std::vector<TWorkbookCell>& cells, bool& pendingText)
{
    const auto need = [&](size_t n) {
        if (r.Size < n)
            Damaged(QStringLiteral("a cell record of %1 bytes is too short").arg(r.Size));
    };
    const auto text = [&](uint16_t row, uint16_t col, QString value, TWorkbookValueKind kind) {
        TWorkbookCell cell;
        cell.Row = row;
        cell.Col = col;
        cell.Kind = kind;
        cell.Text = std::move(value);
        cells.push_back(std::move(cell));
    };
    switch (r.Type) {
    case kNumber:
        // Row, column and XF take 6 bytes and the double takes 8, so 14 bytes are needed.
        need(14);
        AddNumber(cells, U16(r.Data), U16(r.Data + 2), U16(r.Data + 4), F64(r.Data + 6));
        break;
    case kRk:
        need(10);
        AddNumber(cells, U16(r.Data), U16(r.Data + 2), U16(r.Data + 4), RkValue(U32(r.Data + 6)));
        break;
    case kMulRk: {
        need(6);
        const uint16_t row = U16(r.Data);
        const uint16_t first = U16(r.Data + 2);
        // After the row and first column come 6-byte pairs of XF and RK value; the 2 bytes past
        // the last pair are never read, e.g. a record of 18 bytes holds 2 cells.
        const size_t count = (r.Size - 6) / 6;
        // Checked before the loop, so first + i always fits in a column number.
        if (first + count > size_t(MaxWorkbookCols))
            Damaged(QStringLiteral("a row of numbers runs past the last column"));
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = r.Data + 4 + 6 * i;
            AddNumber(cells, row, uint16_t(first + i), U16(p), RkValue(U32(p + 2)));
        }
        break;
    }
    case kLabel:
    case kRString: {
        need(8);
        // The character count sits at offset 6 and the text at offset 8; the formatting runs of an
        // RSTRING come after the n characters and are not read.
        const size_t n = U16(r.Data + 6);
        if (FVersion == 8) {
            TBiffText t(r.Data + 8, r.Size - 8);
            text(U16(r.Data), U16(r.Data + 2), t.Unicode(n), wvText);
        } else {
            if (n > r.Size - 8)
                Damaged(
                    QStringLiteral("a text of %1 bytes runs past the end of its record").arg(n));
            text(U16(r.Data), U16(r.Data + 2), ByteText(r.Data + 8, n), wvText);
        }
        break;
    }
    case kLabelSst: {
        need(10);
        const uint32_t index = U32(r.Data + 6);
        // A cell may only refer to a string the table has read; any higher index raises.
        if (index >= FSst.size())
            Damaged(QStringLiteral("a cell refers to shared string %1 of %2")
                        .arg(index)
                        .arg(FSst.size()));
        text(U16(r.Data), U16(r.Data + 2), FSst[index], wvText);
        break;
    }
    case kBoolErr: {
        need(8);
        TWorkbookCell cell;
        cell.Row = U16(r.Data);
        cell.Col = U16(r.Data + 2);
        // A nonzero byte 7 makes byte 6 an error code; otherwise byte 6 is the boolean.
        if (r.Data[7]) {
            cell.Kind = wvError;
            cell.Text = QLatin1String(BiffErrorText(r.Data[6]));
        } else {
            cell.Kind = wvBoolean;
            cell.Number = r.Data[6] ? 1 : 0;
        }
        cells.push_back(std::move(cell));
        break;
    }
    case kFormula: {
        need(20);
        const uint16_t row = U16(r.Data), col = U16(r.Data + 2);
        const uint8_t* v = r.Data + 6;
        // The result takes the 8 bytes at offset 6; if their last two bytes are 0xFFFF the result
        // is not a double and its first byte gives the kind of result.
        if (U16(v + 6) != 0xFFFF) {
            AddNumber(cells, row, col, U16(r.Data + 4), F64(v));
            break;
        }
        switch (v[0]) {
        case 0:  // a text, in the STRING record that follows
            text(row, col, QString(), wvText);
            pendingText = true;
            break;
        case 1: {
            TWorkbookCell cell;
            cell.Row = row;
            cell.Col = col;
            cell.Kind = wvBoolean;
            cell.Number = v[2] ? 1 : 0;
            cells.push_back(std::move(cell));
            break;
        }
        case 2: text(row, col, QLatin1String(BiffErrorText(v[2])), wvError); break;
        // Kind 3 and any unknown kind add no cell.
        default: break;  // an empty text
        }
        break;
    }
    default: break;  // BLANK, MULBLANK (empty cells) and all that is no cell value
    }
}

void TBiffWorkbook::ReadSheet(size_t index, std::vector<TWorkbookCell>& cells, TReadBudget& budget)
{
    // at() throws for a sheet index past the list.
    const TSheetEntry& entry = FSheets.at(index);
    // Only sheets of kind 0 or 1 are read.
    if (entry.Kind != 0 && entry.Kind != 1)
        return;  // charts and code modules hold no cells
    TRecord r;
    if (!RecordAt(entry.Offset, r) || r.Type != kBof)
        Damaged(
            QStringLiteral("sheet %1 does not begin where the sheet list says").arg(entry.Name));
    size_t at = r.Next;
    // Records inside a nested BOF and EOF are skipped; reading stops when the sheet's own EOF
    // brings depth to 0 or the stream ends.
    int depth = 1;  // an embedded chart brings its own BOF ... EOF inside the sheet
    bool pendingText = false;
    while (depth > 0 && RecordAt(at, r)) {
        at = r.Next;
        if (r.Type == kBof) {
            ++depth;
            continue;
        }
        if (r.Type == kEof) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        // cells.back() is still the formula's empty placeholder, since the records allowed in
        // between add no cells.
        if (r.Type == kString && pendingText) {
            pendingText = false;
            if (r.Size < 2)
                Damaged(QStringLiteral("a formula's text result is too short"));
            if (FVersion == 8) {
                TBiffText t(WithContinues(r));
                cells.back().Text = t.Unicode(t.Word());
            } else {
                const size_t n = U16(r.Data);
                if (n > r.Size - 2)
                    Damaged(QStringLiteral("a formula's text result runs past its record"));
                cells.back().Text = ByteText(r.Data + 2, n);
            }
            // WithContinues may have moved r.Next past CONTINUE records.
            at = r.Next;
            continue;
        }
        // A shared or array formula's records may stand between a formula and its text.
        if (pendingText && r.Type != kShrFmla && r.Type != kArray && r.Type != kTable)
            pendingText = false;
        // Checks only the cells this record added, so the error names a column past the limit as
        // soon as it is read.
        const size_t before = cells.size();
        ReadCell(r, cells, pendingText);
        for (size_t i = before; i < cells.size(); ++i)
            if (cells[i].Col >= MaxWorkbookCols)
                Damaged(QStringLiteral("a cell lies past the last column"));
        // Each cell a record adds is charged to the budget.
        if (cells.size() > before)
            budget.Take(qint64(cells.size() - before), 0);
    }
    // Back in row and column order; where a cell was written twice, the later
    // record holds its value. Empty texts are no cells.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const TWorkbookCell& a, const TWorkbookCell& b) {
                         // The stable sort keeps cells at the same position in record order, so
                         // the later record comes last.
                         return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
                     });
    size_t out = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        // A cell followed by another at the same row and column was overwritten, so only the last
        // of a run of duplicates is kept.
        const bool overwritten = i + 1 < cells.size() && cells[i + 1].Row == cells[i].Row &&
                                 cells[i + 1].Col == cells[i].Col;
        // Empty texts are dropped here, among them formula placeholders whose STRING record never
        // came.
        if (overwritten || (cells[i].Kind == wvText && cells[i].Text.isEmpty()))
            continue;
        // Each kept cell's text length is charged to the budget before it moves up to its place.
        budget.Take(0, cells[i].Text.size());
        if (out != i)
            cells[out] = std::move(cells[i]);
        ++out;
    }
    cells.resize(out);
}
