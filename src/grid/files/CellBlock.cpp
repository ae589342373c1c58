/*
 * Turns a rectangle of grid cells into a stream of records, each a kind byte plus a little-endian
 * length and payload, and parses such a stream back, checking every field. TCellBlockWriter writes
 * the signature and version when it is built. Each record then goes through Begin, the Put helpers
 * and End, where End fills in the length. Finish appends the end record, which carries the cell
 * count and a CRC-32 of every earlier byte. ReadCellBlock reads records through TRecordReader and
 * each payload through a TPayload, and a small state machine decides which kind may come next. PNG
 * bytes are decoded only after the end record has passed its checks.
 */
#include "files/CellBlock.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace {

// TRecordReader compares these four bytes and requires kVersion exactly, so raising kVersion makes
// every reader built with the old value refuse the new blocks.
constexpr char kMagic[4] = {'Z', 'Q', 'C', 'B'};
constexpr uint16_t kVersion = 1;

// The numbers are stored in blocks, so inserting a kind would renumber every later kind and break
// saved data. The reader accepts rkBitmap through rkFilePic as one range of extra records, and in
// its open state it lets any kind above rkEnd pass.
enum TRecordKind : uint8_t {
    rkGrid = 1,
    rkCell,
    rkProps,
    rkGraphic,
    rkBitmap,
    rkIcon,
    rkStrings,
    rkPicture,
    rkFilePic,
    rkEnd,
    rkDecoration
};

// ---- writing -------------------------------------------------------------------

void PutU8(QByteArray& out, uint8_t v) { out.append(static_cast<char>(v)); }

// Low byte first, so the bytes do not depend on the host's byte order: 0x12345678 is written as 78
// 56 34 12.
void PutU32(QByteArray& out, uint32_t v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                       char(v >> 24)};
    out.append(b, 4);
}

// A negative value keeps its two's-complement bits, so -1 is written as FF FF FF FF, and
// TPayload::I32 turns it back into -1.
void PutI32(QByteArray& out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }

// Low half first, the order TPayload::U64 reads back.
void PutU64(QByteArray& out, uint64_t v)
{
    PutU32(out, static_cast<uint32_t>(v));
    PutU32(out, static_cast<uint32_t>(v >> 32));
}

// The IEEE bits are copied with memcpy rather than converted, so NaN payloads and -0.0 come back
// unchanged.
void PutF64(QByteArray& out, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU64(out, bits);
}

// The count is in UTF-16 code units, not characters. For example, "Ab" becomes 02 00 00 00 41 00
// 62 00. The array is resized once and then filled in place.
void PutStr(QByteArray& out, QStringView s)
{
    PutU32(out, static_cast<uint32_t>(s.size()));
    const qsizetype at = out.size();
    out.resize(at + s.size() * 2);
    char* p = out.data() + at;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        *p++ = char(u & 0xFF);
        *p++ = char(u >> 8);
    }
}

void PutBytes(QByteArray& out, const QByteArray& b)
{
    PutU32(out, static_cast<uint32_t>(b.size()));
    out.append(b);
}

// Encodes the image as PNG into an in-memory buffer; the result is the payload of rkBitmap, rkIcon
// and rkPicture.
QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

// The graphic kinds whose extra record is a PNG picture.
bool HasImage(TCellType t)
{
    return t == ctBitmap || t == ctBitButton || t == ctIcon || t == ctPicture;
}

// The graphic kinds that are followed by an extra record. The writer and ReadCellBlock both decide
// with this, so the two stay in step only while it is shared.
bool HasExtraRecord(TCellType t)
{
    return HasImage(t) || t == ctRadio || t == ctImages || t == ctFilePicture;
}

// ---- reading -------------------------------------------------------------------

[[noreturn]] void Fail(const QString& what)
{
    // Every reader fault goes through here, so ReadCellBlock stops at the first one and returns
    // nothing.
    throw ECellBlockError(QStringLiteral("Invalid cell block: %1").arg(what));
}

// Reads the fields of one payload; every read checks the bytes that remain.
class TPayload {
public:
    // A window [FP, FEnd) into bytes owned by the caller of the reader; it copies nothing, so
    // those bytes must outlive it.
    TPayload(const uchar* p, qsizetype n) : FP(p), FEnd(p + n) {}
    qsizetype Left() const { return FEnd - FP; }
    // The n < 0 test also refuses a negative size before it could pass the comparison.
    void Need(qsizetype n, const char* what) const
    {
        if (n < 0 || Left() < n)
            Fail(QStringLiteral("%1 is cut short").arg(QLatin1StringView(what)));
    }
    uint8_t U8(const char* what)
    {
        Need(1, what);
        return *FP++;
    }
    // Only 0 and 1 are accepted, so a stray byte is refused rather than read as true.
    bool Bool(const char* what)
    {
        const uint8_t v = U8(what);
        if (v > 1)
            Fail(QStringLiteral("%1 is not a Boolean").arg(QLatin1StringView(what)));
        return v != 0;
    }
    uint32_t U32(const char* what)
    {
        Need(4, what);
        const uint32_t v = uint32_t(FP[0]) | (uint32_t(FP[1]) << 8) | (uint32_t(FP[2]) << 16) |
                           (uint32_t(FP[3]) << 24);
        FP += 4;
        return v;
    }
    int32_t I32(const char* what) { return static_cast<int32_t>(U32(what)); }
    // Both bounds are inclusive.
    int32_t I32In(const char* what, int32_t lo, int32_t hi)
    {
        const int32_t v = I32(what);
        if (v < lo || v > hi)
            Fail(QStringLiteral("%1 %2 is out of range").arg(QLatin1StringView(what)).arg(v));
        return v;
    }
    uint64_t U64(const char* what)
    {
        const uint64_t lo = U32(what);
        return lo | (uint64_t(U32(what)) << 32);
    }
    double F64(const char* what)
    {
        const uint64_t bits = U64(what);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // `last` is the highest accepted value, so every value from 0 to it is taken as valid. For
    // example, Enum("Alignment", taCenter) accepts 0 through taCenter.
    template <typename E>
    E Enum(const char* what, E last)
    {
        const uint8_t v = U8(what);
        if (v > static_cast<uint8_t>(last))
            Fail(QStringLiteral("%1 %2 is not a known value").arg(QLatin1StringView(what)).arg(v));
        return static_cast<E>(v);
    }
    // Count of items of at least `itemBytes` bytes each, checked against what remains.
    uint32_t Count(const char* what, qsizetype itemBytes)
    {
        const uint32_t n = U32(what);
        if (itemBytes > 0 && qsizetype(n) > Left() / itemBytes)
            Fail(QStringLiteral("%1 count %2 exceeds the block")
                     .arg(QLatin1StringView(what))
                     .arg(n));
        return n;
    }
    QString Str(const char* what)
    {
        // Count with 2 bytes per unit guarantees n units remain, so the loop below reads inside
        // the window.
        const uint32_t n = Count(what, 2);
        QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(s.data());
        for (uint32_t i = 0; i < n; ++i, FP += 2)
            d[i] = char16_t(FP[0] | (FP[1] << 8));
        return s;
    }
    QByteArray Bytes(const char* what)
    {
        const uint32_t n = Count(what, 1);
        // Count with 1 byte per item guarantees n bytes remain before they are copied.
        QByteArray b(reinterpret_cast<const char*>(FP), static_cast<qsizetype>(n));
        FP += n;
        return b;
    }

private:
    const uchar* FP;
    const uchar* FEnd;
};

// The header size is read before any pixels, so a picture wider or taller than
// kCellBlockMaxImageSide (for example 4097 x 10) is refused before it is decoded. Turning
// auto-transform off keeps orientation metadata from rotating the image.
QImage ReadPng(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kCellBlockMaxImageSide ||
        size.height() > kCellBlockMaxImageSide)
        Fail(QStringLiteral("picture size is not acceptable"));
    QImage image;
    if (!reader.read(&image))
        Fail(QStringLiteral("picture cannot be read (%1)").arg(reader.errorString()));
    return image;
}

// Kind is the raw byte, not yet checked against TRecordKind; Data covers exactly the record's
// payload.
struct TRecord {
    uint8_t Kind;
    TPayload Data;
};

// Splits a block into records; the constructor checks the signature and version and leaves the
// position just past them, at 6.
class TRecordReader {
public:
    explicit TRecordReader(QByteArrayView bytes)
        : FBase(reinterpret_cast<const uchar*>(bytes.data())), FSize(bytes.size())
    {
        if (FSize < 6 || std::memcmp(FBase, kMagic, 4) != 0)
            Fail(QStringLiteral("no cell block signature"));
        const uint16_t version = uint16_t(FBase[4] | (FBase[5] << 8));
        if (version != kVersion)
            Fail(QStringLiteral("version %1 is not supported").arg(version));
        FPos = 6;
    }
    bool AtEnd() const { return FPos >= FSize; }
    qsizetype Pos() const { return FPos; }
    qsizetype Left() const { return FSize - FPos; }
    const uchar* Base() const { return FBase; }
    // A record header is the kind byte plus a u32 length, five bytes in all. The length is
    // compared in qsizetype against what remains, so a huge value cannot wrap and a payload never
    // runs past the block.
    TRecord Next()
    {
        if (FSize - FPos < 5)
            Fail(QStringLiteral("record header is cut short"));
        const uint8_t kind = FBase[FPos];
        const uint32_t len = uint32_t(FBase[FPos + 1]) | (uint32_t(FBase[FPos + 2]) << 8) |
                             (uint32_t(FBase[FPos + 3]) << 16) | (uint32_t(FBase[FPos + 4]) << 24);
        FPos += 5;
        if (qsizetype(len) > FSize - FPos)
            Fail(QStringLiteral("record of %1 bytes runs past the block").arg(len));
        // The payload window ends at len, so reading a field cannot spill into the next record.
        // Any unread tail is skipped when FPos jumps by len, which is what lets later versions
        // append fields.
        TRecord r{kind, TPayload(FBase + FPos, len)};
        FPos += len;
        return r;
    }

private:
    const uchar* FBase;
    qsizetype FSize;
    qsizetype FPos = 0;
};

// The product is taken in 64 bits because 2^20 x 2^24 would overflow int32. For example, 65536 x
// 8192 = 2^29 exceeds kCellBlockMaxCells, 2^28, and fails. A block may list fewer widths or
// heights than columns or rows, and -1 is an accepted value.
TCellBlockGrid ReadGridRecord(TPayload& d)
{
    TCellBlockGrid g;
    g.ColCount = d.I32In("ColCount", 1, kCellBlockMaxCols);
    g.RowCount = d.I32In("RowCount", 1, kCellBlockMaxRows);
    if (int64_t(g.ColCount) * g.RowCount > kCellBlockMaxCells)
        Fail(QStringLiteral("block of %1 x %2 cells is too large").arg(g.ColCount).arg(g.RowCount));
    g.FullGrid = d.Bool("FullGrid");
    g.ID = static_cast<int64_t>(d.U64("ID"));
    const uint32_t nw = d.Count("ColWidths", 4);
    if (nw > uint32_t(g.ColCount))
        Fail(QStringLiteral("more column widths than columns"));
    g.ColWidths.reserve(nw);
    for (uint32_t i = 0; i < nw; ++i)
        g.ColWidths.push_back(d.I32In("column width", -1, kCellBlockMaxSize));
    const uint32_t nh = d.Count("RowHeights", 4);
    if (nh > uint32_t(g.RowCount))
        Fail(QStringLiteral("more row heights than rows"));
    g.RowHeights.reserve(nh);
    for (uint32_t i = 0; i < nh; ++i)
        g.RowHeights.push_back(d.I32In("row height", -1, kCellBlockMaxSize));
    return g;
}

// The fields are read in exactly the order TCellBlockWriter::Props writes them, so changing one
// side's order breaks the other. FontStyle keeps only its low four bits.
void ReadPropsRecord(TPayload& d, TCellBlockProps& p)
{
    p.IsBaseCell = d.Bool("IsBaseCell");
    p.CellSpanX = d.I32In("CellSpanX", -1, kCellBlockMaxSize);
    p.CellSpanY = d.I32In("CellSpanY", -1, kCellBlockMaxSize);
    p.OwnerCol = d.I32("OwnerCol");
    p.OwnerRow = d.I32("OwnerRow");
    p.Alignment = d.Enum("Alignment", taCenter);
    p.BorderColor = d.U32("BorderColor");
    p.BorderWidth = d.I32In("BorderWidth", 0, 255);
    p.BrushColor = d.U32("BrushColor");
    p.BrushColorTo = d.U32("BrushColorTo");
    p.BrushStyle = d.Enum("BrushStyle", bsDiagCross);
    p.CellObject = d.I32("CellObject");
    p.FontColor = d.U32("FontColor");
    p.FontName = d.Str("FontName");
    p.FontSize = d.I32In("FontSize", -kCellBlockMaxSize, kCellBlockMaxSize);
    p.FontStyle = d.U32("FontStyle") & 0xFu;
    p.Editor = d.Enum("Editor", edGridDropDown);
    p.GradientDirection = d.Enum("GradientDirection", GradientHorizontal);
    p.ReadOnly = d.Bool("ReadOnly");
    p.VAlignment = d.Enum("VAlignment", vtaBottom);
    p.WordWrap = d.Bool("WordWrap");
    p.NodeLevel = d.I32In("NodeLevel", 0, kCellBlockMaxSize);
    p.WithGraphic = d.Bool("WithGraphic");
}

// Same field order as the writer's graphic record.
void ReadGraphicRecord(TPayload& d, TCellBlockGraphic& g)
{
    g.CellType = d.Enum("CellType", ctExpand);
    // Shared graphics belong to the grid that made them; a block cannot bring one.
    if (g.CellType == ctVirtCheckBox || g.CellType == ctRowCheckBox)
        Fail(QStringLiteral("a shared check box graphic cannot be loaded"));
    g.CellVAlign = d.Enum("CellVAlign", vaFull);
    g.CellHAlign = d.Enum("CellHAlign", haFull);
    g.CellIndex = d.I32("CellIndex");
    g.CellTransparent = d.Bool("CellTransparent");
    g.CellCreated = d.Bool("CellCreated");
    g.CellBoolean = d.Bool("CellBoolean");
    g.CellCheckBoxState = d.Enum("CellCheckBoxState", cbGrayed);
    g.CellAngle = d.I32("CellAngle");
    g.CellValue = d.F64("CellValue");
    g.CellErrFrom = d.I32("CellErrFrom");
    g.CellErrLen = d.I32("CellErrLen");
    g.CellText = d.Str("CellText");
}

// Shared is accepted only as ctVirtCheckBox over a ctDataCheckBox graphic, or as ctRowCheckBox
// over a ctCheckBox graphic; anything else must be ctNone. A balloon holds at most two texts.
void ReadDecorationRecord(TPayload& d, TCellBlockGraphic& g)
{
    g.BitmapColor = d.U32("BitmapColor");
    g.IconColor = d.U32("IconColor");
    g.DecoErrFrom = d.I32("ErrFrom");
    g.DecoErrLen = d.I32("ErrLen");
    g.Var = d.Bool("Var");
    g.Shared = d.Enum("Shared", ctExpand);
    const bool virt = g.Shared == ctVirtCheckBox && g.CellType == ctDataCheckBox;
    const bool row = g.Shared == ctRowCheckBox && g.CellType == ctCheckBox;
    if (g.Shared != ctNone && !virt && !row)
        Fail(QStringLiteral("shared kind %1 does not match the graphic").arg(g.Shared));
    const uint32_t n = d.Count("Balloon", 4);
    if (n > 2)
        Fail(QStringLiteral("a balloon of %1 texts").arg(n));
    for (uint32_t i = 0; i < n; ++i)
        g.Balloon.append(d.Str("balloon text"));
    // Set last, so ReadCellBlock refuses a second decoration for the same graphic.
    g.HasDecoration = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// CRC-32

uint32_t CellBlockCrc32(QByteArrayView bytes, uint32_t crc)
{
    // zlib's CRC-32 (the common polynomial 0xEDB88320), in pieces that fit its length type.
    uLong c = crc;
    // The data is fed in pieces of at most 2^30 bytes so each length fits zlib's uInt. Passing a
    // previous result as crc chains the calls, so CellBlockCrc32(b, CellBlockCrc32(a)) is the CRC
    // of a followed by b.
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    for (qsizetype left = bytes.size(); left > 0;) {
        const uInt n = uInt(std::min<qsizetype>(left, qsizetype(1) << 30));
        c = crc32(c, p, n);
        p += n;
        left -= n;
    }
    return uint32_t(c);
}

// ---------------------------------------------------------------------------
// Writer

TCellBlockWriter::TCellBlockWriter(QByteArray& out) : FOut(out)
{
    // These six bytes are what TRecordReader's constructor checks: the signature, then the version
    // low byte first.
    FOut.append(kMagic, 4);
    FOut.append(char(kVersion & 0xFF));
    FOut.append(char(kVersion >> 8));
}

// Writes the kind and a zero placeholder for the length, and remembers where the placeholder sits.
// Only one record can be open at a time, because there is a single FRecordStart.
void TCellBlockWriter::Begin(uint8_t kind)
{
    PutU8(FOut, kind);
    FRecordStart = FOut.size();
    PutU32(FOut, 0);
}

void TCellBlockWriter::End()
{
    // The length counts the bytes after the 4-byte field. A cell record with empty text gives 4 +
    // 4 + 4 + 1 = 13, which with the 5-byte header makes the 18 bytes the reader reserves by.
    const uint32_t len = static_cast<uint32_t>(FOut.size() - FRecordStart - 4);
    char* p = FOut.data() + FRecordStart;
    p[0] = char(len & 0xFF);
    p[1] = char((len >> 8) & 0xFF);
    p[2] = char((len >> 16) & 0xFF);
    p[3] = char(len >> 24);
}

// The counts written are the vectors' real sizes; the reader refuses more widths than ColCount or
// more heights than RowCount.
void TCellBlockWriter::Grid(const TCellBlockGrid& g)
{
    Begin(rkGrid);
    PutI32(FOut, g.ColCount);
    PutI32(FOut, g.RowCount);
    PutU8(FOut, g.FullGrid ? 1 : 0);
    PutU64(FOut, static_cast<uint64_t>(g.ID));
    PutU32(FOut, static_cast<uint32_t>(g.ColWidths.size()));
    for (int32_t w : g.ColWidths)
        PutI32(FOut, w);
    PutU32(FOut, static_cast<uint32_t>(g.RowHeights.size()));
    for (int32_t h : g.RowHeights)
        PutI32(FOut, h);
    End();
}

// FCells counts the cell records for the end record, which the reader compares with the cells it
// read.
void TCellBlockWriter::Cell(int32_t col, int32_t row, QStringView text, bool hasProp)
{
    Begin(rkCell);
    PutI32(FOut, col);
    PutI32(FOut, row);
    PutStr(FOut, text);
    PutU8(FOut, hasProp ? 1 : 0);
    End();
    ++FCells;
}

// Writes up to four records in a row: properties, graphic, extra object, decoration. This is the
// order ReadCellBlock's want states demand.
void TCellBlockWriter::Props(const TCellBlockProps& p)
{
    Begin(rkProps);
    PutU8(FOut, p.IsBaseCell);
    PutI32(FOut, p.CellSpanX);
    PutI32(FOut, p.CellSpanY);
    PutI32(FOut, p.OwnerCol);
    PutI32(FOut, p.OwnerRow);
    PutU8(FOut, p.Alignment);
    PutU32(FOut, p.BorderColor);
    PutI32(FOut, p.BorderWidth);
    PutU32(FOut, p.BrushColor);
    PutU32(FOut, p.BrushColorTo);
    PutU8(FOut, p.BrushStyle);
    PutI32(FOut, p.CellObject);
    PutU32(FOut, p.FontColor);
    PutStr(FOut, p.FontName);
    PutI32(FOut, p.FontSize);
    PutU32(FOut, p.FontStyle);
    PutU8(FOut, p.Editor);
    PutU8(FOut, p.GradientDirection);
    PutU8(FOut, p.ReadOnly);
    PutU8(FOut, p.VAlignment);
    PutU8(FOut, p.WordWrap);
    PutI32(FOut, p.NodeLevel);
    PutU8(FOut, p.WithGraphic);
    End();
    if (!p.WithGraphic)
        return;
    const TCellBlockGraphic& g = p.Graphic;
    Begin(rkGraphic);
    PutU8(FOut, g.CellType);
    PutU8(FOut, g.CellVAlign);
    PutU8(FOut, g.CellHAlign);
    PutI32(FOut, g.CellIndex);
    PutU8(FOut, g.CellTransparent);
    PutU8(FOut, g.CellCreated);
    PutU8(FOut, g.CellBoolean);
    PutU8(FOut, g.CellCheckBoxState);
    PutI32(FOut, g.CellAngle);
    PutF64(FOut, g.CellValue);
    PutI32(FOut, g.CellErrFrom);
    PutI32(FOut, g.CellErrLen);
    PutStr(FOut, g.CellText);
    End();
    // Kinds without an extra record go straight to the decoration.
    if (!HasExtraRecord(g.CellType)) {
        Decoration(g);
        return;
    }
    if (HasImage(g.CellType)) {
        // ctBitButton shares rkBitmap with ctBitmap.
        Begin(g.CellType == ctIcon ? rkIcon : g.CellType == ctPicture ? rkPicture : rkBitmap);
        PutBytes(FOut, PngBytes(g.Image));
    } else if (g.CellType == ctFilePicture) {
        Begin(rkFilePic);
        PutStr(FOut, g.FileName);
        PutI32(FOut, g.FileWidth);
        PutI32(FOut, g.FileHeight);
    } else {
        Begin(rkStrings);
        PutU32(FOut, static_cast<uint32_t>(g.Strings.size()));
        for (const QString& s : g.Strings)
            PutStr(FOut, s);
    }
    End();
    Decoration(g);
}

// Writes nothing unless HasDecoration is set; the balloon is cut to two texts, the most the reader
// accepts.
void TCellBlockWriter::Decoration(const TCellBlockGraphic& g)
{
    if (!g.HasDecoration)
        return;
    Begin(rkDecoration);
    PutU32(FOut, g.BitmapColor);
    PutU32(FOut, g.IconColor);
    PutI32(FOut, g.DecoErrFrom);
    PutI32(FOut, g.DecoErrLen);
    PutU8(FOut, g.Var);
    PutU8(FOut, g.Shared);
    PutU32(FOut, static_cast<uint32_t>(std::min<qsizetype>(g.Balloon.size(), 2)));
    for (qsizetype i = 0; i < g.Balloon.size() && i < 2; ++i)
        PutStr(FOut, g.Balloon[i]);
    End();
}

// The CRC is taken before Begin(rkEnd), so it covers exactly the bytes before the end record, the
// range ReadEndRecord recomputes up to recordStart.
void TCellBlockWriter::Finish()
{
    const uint32_t crc = CellBlockCrc32(QByteArrayView(FOut));
    Begin(rkEnd);
    PutU32(FOut, FCells);
    PutU32(FOut, crc);
    End();
}

// ---------------------------------------------------------------------------
// Reader

TCellBlockGrid ReadCellBlockGrid(QByteArrayView bytes)
{
    // Only the signature and the first record are checked here; there is no end record or checksum
    // check, so a grid returned by this function does not mean ReadCellBlock will accept the whole
    // block.
    TRecordReader rr(bytes);
    if (rr.AtEnd())
        Fail(QStringLiteral("the grid record is missing"));
    TRecord rec = rr.Next();
    if (rec.Kind != rkGrid)
        Fail(QStringLiteral("the block does not begin with its grid record"));
    return ReadGridRecord(rec.Data);
}

namespace {

// A cell record: the cell, checked to lie inside the block; true when a
// properties record follows it.
bool ReadCellRecord(TPayload& d, TCellBlock& block, int64_t blockCells)
{
    // blockCells is ColCount x RowCount, so Cells can never grow past what the grid record allows.
    if (int64_t(block.Cells.size()) >= blockCells)
        Fail(QStringLiteral("more cells than the block holds"));
    TCellBlockCell c;
    c.Col = d.I32("Col");
    c.Row = d.I32("Row");
    if (block.Grid.FullGrid) {
        // A whole grid's cells are at their grid positions; its origin is
        // the first cell it carries (past the fixed cells when they were
        // not saved).
        if (c.Col < 0 || c.Row < 0 || c.Col >= block.Grid.ColCount || c.Row >= block.Grid.RowCount)
            Fail(QStringLiteral("cell (%1, %2) lies outside the block").arg(c.Col).arg(c.Row));
        // For a whole grid the origin is the smallest column and row seen. If the fixed cells were
        // left out and the first cell is (1, 1), the origin is (1, 1).
        block.OriginCol = block.Cells.empty() ? c.Col : std::min(block.OriginCol, c.Col);
        block.OriginRow = block.Cells.empty() ? c.Row : std::min(block.OriginRow, c.Row);
    } else {
        // Otherwise the first cell is the origin, and each later cell must fall inside the block
        // from it. With origin (5, 3) and a 2 x 2 block, (6, 4) passes and (7, 3) fails.
        if (block.Cells.empty()) {
            block.OriginCol = c.Col;
            block.OriginRow = c.Row;
        }
        const int64_t dx = int64_t(c.Col) - block.OriginCol;
        const int64_t dy = int64_t(c.Row) - block.OriginRow;
        if (dx < 0 || dy < 0 || dx >= block.Grid.ColCount || dy >= block.Grid.RowCount)
            Fail(QStringLiteral("cell (%1, %2) lies outside the block").arg(c.Col).arg(c.Row));
    }
    c.Text = d.Str("Cell");
    const bool hasProp = d.Bool("HasProp");
    if (hasProp) {
        // The index is taken before emplace_back, so it names the new entry; the rkProps case then
        // fills block.Props.back().
        c.Props = static_cast<int32_t>(block.Props.size());
        block.Props.emplace_back();
    }
    block.Cells.push_back(std::move(c));
    return hasProp;
}

// The extra record of a graphic: its picture, its strings or its file.
void ReadExtraRecord(const TRecord& rec, TPayload& d, TCellBlockGraphic& g)
{
    // The record kind must suit the graphic's type, for example rkBitmap for ctBitButton and
    // rkStrings for ctRadio or ctImages.
    const TCellType t = g.CellType;
    const bool fits = (rec.Kind == rkBitmap && (t == ctBitmap || t == ctBitButton)) ||
                      (rec.Kind == rkIcon && t == ctIcon) ||
                      (rec.Kind == rkPicture && t == ctPicture) ||
                      (rec.Kind == rkStrings && (t == ctRadio || t == ctImages)) ||
                      (rec.Kind == rkFilePic && t == ctFilePicture);
    if (!fits)
        Fail(QStringLiteral("extra record of kind %1 does not match the graphic").arg(rec.Kind));
    if (rec.Kind == rkStrings) {
        // Each string needs at least its 4-byte length, so 4 bytes per item is the lower bound.
        const uint32_t n = d.Count("Strings", 4);
        g.Strings.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            g.Strings.append(d.Str("string"));
        // For ctImages, every string must parse as an integer; the error quotes at most 20
        // characters.
        if (t == ctImages) {
            for (const QString& s : g.Strings) {
                bool ok = false;
                s.toInt(&ok);
                if (!ok)
                    Fail(QStringLiteral("image index \"%1\" is not a number").arg(s.left(20)));
            }
        }
    } else if (rec.Kind == rkFilePic) {
        g.FileName = d.Str("Filename");
        g.FileWidth = d.I32In("Width", 0, kCellBlockMaxImageSide);
        g.FileHeight = d.I32In("Height", 0, kCellBlockMaxImageSide);
    } else {
        // Decoded once the whole block has passed its checks.
        g.Png = d.Bytes("picture");
        // ReadCellBlock decides by Png.isEmpty() which pictures to decode, so an empty payload
        // would otherwise leave the image null without any error.
        if (g.Png.isEmpty())
            Fail(QStringLiteral("empty picture"));
    }
    g.HasExtra = true;
}

// The end record: the cell count and the checksum of everything before it
// (which starts at recordStart), and the block's size vouched for by its cells.
void ReadEndRecord(TPayload& d, TCellBlock& block, const TRecordReader& rr, qsizetype recordStart,
                   TCellBlockReadOptions options)
{
    // Both fields are read before any check, so a payload shorter than eight bytes fails as cut
    // short.
    const uint32_t cells = d.U32("CellCount");
    const uint32_t crc = d.U32("Crc32");
    if (cells != block.Cells.size())
        Fail(QStringLiteral("the end record counts %1 cells, the block has %2")
                 .arg(cells)
                 .arg(block.Cells.size()));
    // A block holds a record for every cell of its rectangle, so its size is
    // vouched for by its bytes: a tiny block cannot ask for a huge grid.  A
    // whole grid saved without its fixed cells holds the cells from its
    // first normal cell on; the columns and rows it leaves out are vouched
    // for by their widths and heights, which it must then list in full.
    const bool leftOut = block.Grid.FullGrid && (block.OriginCol > 0 || block.OriginRow > 0);
    // For a 10 x 20 whole grid with origin (1, 1), Cols is 9, Rows is 19, and exactly 171 cell
    // records must be present.
    block.Cols = block.Grid.ColCount - (leftOut ? block.OriginCol : 0);
    block.Rows = block.Grid.RowCount - (leftOut ? block.OriginRow : 0);
    if (int64_t(cells) != int64_t(block.Cols) * block.Rows)
        Fail(QStringLiteral("the block of %1 x %2 cells holds %3 cell records")
                 .arg(block.Grid.ColCount)
                 .arg(block.Grid.RowCount)
                 .arg(cells));
    if (leftOut && (block.Grid.ColWidths.size() != size_t(block.Grid.ColCount) ||
                    block.Grid.RowHeights.size() != size_t(block.Grid.RowCount)))
        Fail(
            QStringLiteral("a whole grid without its fixed cells must give every column width and "
                           "row height"));
    // The checksum covers bytes 0 up to recordStart, that is, everything before this record's
    // header.
    if (options.VerifyChecksum && crc != CellBlockCrc32(QByteArrayView(rr.Base(), recordStart)))
        Fail(QStringLiteral("checksum mismatch (the block is damaged)"));
}

}  // namespace

// Returns the block only after every record, the end record and every picture have passed; any
// fault throws ECellBlockError, so the caller gets no partial block.
TCellBlock ReadCellBlock(QByteArrayView bytes, TCellBlockReadOptions options)
{
    TRecordReader rr(bytes);
    TCellBlock block;
    bool haveGrid = false;
    bool ended = false;
    // What the next record may be: a properties record after a cell with HasProp,
    // a graphic after properties with WithGraphic, an extra object after a graphic
    // of a kind that has one.
    enum { wantAny, wantProps, wantGraphic, wantExtra } want = wantAny;
    // Stays 0 until the grid record is read; the first-record check guarantees that happens before
    // any cell record.
    int64_t blockCells = 0;
    TCellBlockGraphic* lastGraphic = nullptr;
    while (!rr.AtEnd()) {
        const qsizetype recordStart = rr.Pos();
        TRecord rec = rr.Next();
        TPayload& d = rec.Data;
        // This test runs after Next, so trailing bytes too short to form a record header fail as a
        // cut-short header instead.
        if (ended)
            Fail(QStringLiteral("data after the end record"));
        if (!haveGrid && rec.Kind != rkGrid)
            Fail(QStringLiteral("the block does not begin with its grid record"));
        // In the open state, kinds above rkEnd pass here, covering rkDecoration and kinds from
        // later versions. Each want state accepts one kind or range, so a cell with HasProp must
        // be followed directly by its properties.
        const bool expected = (want == wantAny && (rec.Kind == rkGrid || rec.Kind == rkCell ||
                                                   rec.Kind == rkEnd || rec.Kind > rkEnd)) ||
                              (want == wantProps && rec.Kind == rkProps) ||
                              (want == wantGraphic && rec.Kind == rkGraphic) ||
                              (want == wantExtra && rec.Kind >= rkBitmap && rec.Kind <= rkFilePic);
        if (!expected)
            Fail(QStringLiteral("record of kind %1 out of place").arg(rec.Kind));
        switch (rec.Kind) {
        case rkGrid: {
            if (haveGrid)
                Fail(QStringLiteral("a second grid record"));
            block.Grid = ReadGridRecord(d);
            haveGrid = true;
            blockCells = int64_t(block.Grid.ColCount) * block.Grid.RowCount;
            // Every cell record takes at least 18 bytes: the count that fits the block
            // is what may be reserved.
            block.Cells.reserve(static_cast<size_t>(std::min<int64_t>(blockCells, rr.Left() / 18)));
            break;
        }
        case rkCell: {
            // Cleared so that a decoration after a cell without a graphic is refused.
            lastGraphic = nullptr;
            if (ReadCellRecord(d, block, blockCells))
                want = wantProps;
            break;
        }
        case rkProps: {
            // back() exists because wantProps is set only after ReadCellRecord has added an entry.
            TCellBlockProps& p = block.Props.back();
            ReadPropsRecord(d, p);
            want = p.WithGraphic ? wantGraphic : wantAny;
            break;
        }
        case rkGraphic: {
            TCellBlockGraphic& g = block.Props.back().Graphic;
            ReadGraphicRecord(d, g);
            // This pointer into block.Props stays valid because Props grows only in
            // ReadCellRecord, and the rkCell case clears lastGraphic before that call.
            lastGraphic = &g;
            want = HasExtraRecord(g.CellType) ? wantExtra : wantAny;
            break;
        }
        case rkBitmap:
        case rkIcon:
        case rkPicture:
        case rkStrings:
        case rkFilePic: {
            ReadExtraRecord(rec, d, block.Props.back().Graphic);
            want = wantAny;
            break;
        }
        case rkDecoration: {
            // It belongs to the graphic of the cell read last, once.
            if (!lastGraphic || lastGraphic->HasDecoration)
                Fail(QStringLiteral("decoration record out of place"));
            // A decoration may follow the graphic directly or follow its extra record, since the
            // extra record leaves lastGraphic set.
            ReadDecorationRecord(d, *lastGraphic);
            break;
        }
        case rkEnd: {
            ReadEndRecord(d, block, rr, recordStart, options);
            ended = true;
            break;
        }
        // The payload is simply left unread; Next has already moved past it.
        default: break;  // a record of a later version: skipped
        }
    }
    if (!haveGrid)
        Fail(QStringLiteral("the grid record is missing"));
    if (!ended)
        Fail(QStringLiteral("the block is cut short (no end record)"));
    // Pictures are decoded only now, after the checksum and all record checks, and Png is cleared
    // so the encoded bytes are released.
    for (TCellBlockProps& p : block.Props) {
        if (!p.Graphic.Png.isEmpty()) {
            p.Graphic.Image = ReadPng(p.Graphic.Png);
            p.Graphic.Png = QByteArray();
        }
    }
    return block;
}
