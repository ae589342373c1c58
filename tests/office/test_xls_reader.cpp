// The binary .xls reader on workbooks built here record by record: every kind
// of cell record, shared strings split over CONTINUE records, dates, the code
// page of BIFF5 files, and crafted damage that must end in a clear error.
#include "OfficeTestSupport.h"
#include "Workbook.h"

#include <QtEndian>

#include <cstring>

namespace {

QByteArray W16(uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray W32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray F64(double d)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &d, 8);
    return b;
}
QByteArray Rec(uint16_t type, const QByteArray& data)
{
    return W16(type) + W16(uint16_t(data.size())) + data;
}
// A cell record's start: row, column, XF.
QByteArray At(int row, int col, int xf = 15)
{
    return W16(uint16_t(row)) + W16(uint16_t(col)) + W16(uint16_t(xf));
}
// A BIFF8 text with a 16-bit count: 8-bit characters unless it needs more.
QByteArray Text8(const QString& s)
{
    bool wide = false;
    for (QChar c : s)
        wide = wide || c.unicode() > 0xFF;
    QByteArray b = W16(uint16_t(s.size())) + char(wide ? 1 : 0);
    for (QChar c : s)
        b += wide ? W16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return b;
}

constexpr uint16_t kBof = 0x0809, kEof = 0x000A;

// A workbook stream: the globals' records, then each sheet's records, with
// the sheet list's offsets filled in. kind 2 marks a chart sheet.
struct TSheetSpec {
    QString Name;
    QByteArray Records;
    uint8_t Kind = 0;
};
QByteArray WorkbookStream(const QByteArray& globals, const std::vector<TSheetSpec>& sheets,
                          bool biff5 = false)
{
    const auto bof = [&](uint16_t kind) {
        return Rec(kBof,
                   W16(biff5 ? 0x0500 : 0x0600) + W16(kind) + QByteArray(biff5 ? 4 : 12, '\0'));
    };
    std::vector<QByteArray> entries;
    for (const TSheetSpec& s : sheets) {
        QByteArray name = biff5 ? QByteArray(1, char(s.Name.size())) + s.Name.toLatin1()
                                : QByteArray(1, char(s.Name.size())) + char(0) + s.Name.toLatin1();
        entries.push_back(QByteArray(4, '\0') + char(0) + char(s.Kind) + name);
    }
    qsizetype size = bof(5).size() + globals.size() + 4;
    for (const QByteArray& e : entries)
        size += 4 + e.size();
    QByteArray out = bof(5) + globals;
    for (size_t i = 0; i < sheets.size(); ++i) {
        QByteArray e = entries[i];
        std::memcpy(e.data(), W32(uint32_t(size)).constData(), 4);
        out += Rec(0x0085, e);
        size += bof(0x10).size() + sheets[i].Records.size() + 4;
    }
    out += Rec(kEof, {});
    for (const TSheetSpec& s : sheets)
        out += bof(s.Kind == 2 ? 0x20 : 0x10) + s.Records + Rec(kEof, {});
    return out;
}

// A version 3 compound document of 512-byte sectors holding the stream as
// "Workbook": sector 0 the FAT, sector 1 the directory, the stream's sectors
// from 2 on (or, below 4,096 bytes, 64-byte mini sectors in the root's stream,
// with the mini FAT in the sector after them).
struct TCompound {
    QByteArray Bytes;
    static constexpr int kFat = 512;  // file offset of the FAT
    int FirstStreamSector = 2;
    int StreamSectors = 0;
    void SetFat(int sector, uint32_t next)
    {
        std::memcpy(Bytes.data() + kFat + 4 * sector, W32(next).constData(), 4);
    }
};
TCompound Compound(QByteArray stream, const QString& name = QStringLiteral("Workbook"))
{
    constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
    const bool mini = stream.size() < 4096;
    const qsizetype streamSize = stream.size();
    QByteArray body = stream;
    body.append(QByteArray((512 - body.size() % 512) % 512, '\0'));
    TCompound c;
    c.StreamSectors = int(body.size() / 512);
    QByteArray fat;
    fat += W32(0xFFFFFFFD) + W32(kEnd);
    for (int i = 0; i < c.StreamSectors; ++i)
        fat += W32(i + 1 < c.StreamSectors ? uint32_t(3 + i) : kEnd);
    const uint32_t miniFat = uint32_t(2 + c.StreamSectors);
    QByteArray miniTable;
    if (mini) {
        fat += W32(kEnd);
        const int units = int((streamSize + 63) / 64);
        for (int i = 0; i < units; ++i)
            miniTable += W32(i + 1 < units ? uint32_t(i + 1) : kEnd);
        miniTable.append(QByteArray(512 - miniTable.size(), '\xFF'));
    }
    fat.append(QByteArray(512 - fat.size(), '\xFF'));
    const auto entry = [](const QString& n, uint8_t type, uint32_t child, uint32_t start,
                          uint32_t size) {
        QByteArray e(128, '\0');
        for (int i = 0; i < n.size(); ++i)
            std::memcpy(e.data() + 2 * i, W16(n[i].unicode()).constData(), 2);
        std::memcpy(e.data() + 0x40, W16(uint16_t(2 * n.size() + 2)).constData(), 2);
        e[0x42] = char(type);
        e[0x43] = 1;
        std::memcpy(e.data() + 0x44, W32(kFree).constData(), 4);
        std::memcpy(e.data() + 0x48, W32(kFree).constData(), 4);
        std::memcpy(e.data() + 0x4C, W32(child).constData(), 4);
        std::memcpy(e.data() + 0x74, W32(start).constData(), 4);
        std::memcpy(e.data() + 0x78, W32(size).constData(), 4);
        return e;
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, mini ? 2 : kEnd,
                           mini ? uint32_t(body.size()) : 0) +
                     entry(name, 2, kFree, mini ? 0 : 2, uint32_t(streamSize));
    dir.append(QByteArray(512 - dir.size(), '\0'));
    QByteArray header(512, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const auto put16 = [&](int at, uint16_t v) {
        std::memcpy(header.data() + at, W16(v).constData(), 2);
    };
    const auto put32 = [&](int at, uint32_t v) {
        std::memcpy(header.data() + at, W32(v).constData(), 4);
    };
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, 1);
    put32(0x30, 1);
    put32(0x38, 4096);
    put32(0x3C, mini ? miniFat : kEnd);
    put32(0x40, mini ? 1 : 0);
    put32(0x44, kEnd);
    put32(0x4C, 0);
    for (int i = 1; i < 109; ++i)
        put32(0x4C + 4 * i, kFree);
    c.Bytes = header + fat + dir + body + miniTable;
    return c;
}

class XlsReader : public OfficeTest {
protected:
    std::unique_ptr<TWorkbookReader> Open(const QByteArray& file)
    {
        WriteBytes(Path("book.xls"), file);
        return TWorkbookReader::Open(Path("book.xls"));
    }
    // The message of the error that reading every sheet raises (empty: none).
    QString Failure(const QByteArray& file)
    {
        try {
            auto r = Open(file);
            for (int i = 0; i < int(r->Sheets().size()); ++i)
                r->ReadSheet(i);
        } catch (const EOfficeError& e) {
            return e.Message();
        }
        return QString();
    }
};

// The globals of the main test book: a date format, XF 15 plain, XF 16 a
// built-in date, XF 17 the custom date format, and the shared strings, the
// second of which goes on in a CONTINUE record that switches to 16-bit characters.
QByteArray Globals(bool date1904)
{
    QByteArray g;
    if (date1904)
        g += Rec(0x0022, W16(1));
    g += Rec(0x041E, W16(164) + Text8(QStringLiteral("yyyy\\-mm\\-dd h:mm")));
    g += Rec(0x041E, W16(165) + Text8(QStringLiteral("0.00\" days\"")));
    // A workbook's own format 50 overrides the built-in (date) format of that number.
    g += Rec(0x041E, W16(50) + Text8(QStringLiteral("0.0")));
    for (int i = 0; i < 15; ++i)
        g += Rec(0x00E0, W16(0) + W16(0) + QByteArray(16, '\0'));
    g += Rec(0x00E0, W16(0) + W16(0) + QByteArray(16, '\0'));    // 15 General
    g += Rec(0x00E0, W16(0) + W16(14) + QByteArray(16, '\0'));   // 16 built-in date
    g += Rec(0x00E0, W16(0) + W16(164) + QByteArray(16, '\0'));  // 17 custom date
    g += Rec(0x00E0, W16(0) + W16(165) + QByteArray(16, '\0'));  // 18 custom, no date
    g += Rec(0x00E0, W16(0) + W16(50) + QByteArray(16, '\0'));   // 19 redefined 50
    // "alpha", then "Grüße – ok" cut after "Grü": the rest (with a dash beyond
    // Latin-1) is in the CONTINUE record, in 16-bit characters.
    QByteArray sst = W32(3) + W32(2) + Text8(QStringLiteral("alpha")) + W16(10) + char(0) +
                     QByteArray("Gr\xFC", 3);
    QByteArray more(1, char(1));
    for (QChar c : QStringLiteral("ße – ok"))
        more += W16(c.unicode());
    g += Rec(0x00FC, sst) + Rec(0x003C, more);
    return g;
}

QByteArray CellRecords()
{
    QByteArray s;
    s += Rec(0x00FD, At(0, 0) + W32(0));                          // A1 shared "alpha"
    s += Rec(0x00FD, At(0, 1) + W32(1));                          // B1 shared, continued
    s += Rec(0x0204, At(0, 2) + Text8(QStringLiteral("label")));  // C1 LABEL
    s += Rec(0x0201, At(0, 3));                                   // D1 BLANK
    s += Rec(0x0203, At(1, 0) + F64(2.5));                        // A2 NUMBER
    s += Rec(0x027E, At(1, 1) + W32((uint32_t(-42) << 2) | 2));   // B2 RK integer
    s += Rec(0x027E, At(1, 2) + W32((uint32_t(1234) << 2) | 3));  // C2 RK integer / 100
    uint64_t bits;
    const double d = 0.75;
    std::memcpy(&bits, &d, 8);
    s += Rec(0x027E, At(1, 3) + W32(uint32_t(bits >> 32)));  // D2 RK double
    s += Rec(0x00BD, W16(2) + W16(1) + W16(15) + W32((7u << 2) | 2) + W16(15) + W32((8u << 2) | 2) +
                         W16(2));                                    // B3:C3 MULRK 7, 8
    s += Rec(0x00BE, W16(2) + W16(3) + W16(15) + W16(15) + W16(4));  // D3:E3 MULBLANK
    s += Rec(0x0205, At(3, 0) + char(1) + char(0));                  // A4 TRUE
    s += Rec(0x0205, At(3, 1) + char(0x07) + char(1));               // B4 #DIV/0!
    const QByteArray tail = W16(0) + W32(0) + W16(0);                // flags, chn, no tokens
    s += Rec(0x0006, At(4, 0) + F64(6) + tail);                      // A5 =6
    s += Rec(0x0006, At(4, 1) + QByteArray("\0\0\0\0\0\0\xFF\xFF", 8) + tail);  // B5 text result
    s += Rec(0x04BC, QByteArray(10, '\0'));  // (a shared formula)
    s += Rec(0x0207, Text8(QStringLiteral("result")));
    s += Rec(0x0006, At(4, 2) + QByteArray("\1\0\1\0\0\0\xFF\xFF", 8) + tail);    // C5 TRUE
    s += Rec(0x0006, At(4, 3) + QByteArray("\2\0\x2A\0\0\0\xFF\xFF", 8) + tail);  // D5 #N/A
    s += Rec(0x0006, At(4, 4) + QByteArray("\3\0\0\0\0\0\xFF\xFF", 8) + tail);    // E5 ""
    s += Rec(0x0203, At(5, 0, 16) + F64(45000));                                  // A6 date
    s += Rec(0x0203, At(5, 1, 17) + F64(45000.5));       // B6 date and time
    s += Rec(0x0203, At(5, 2, 18) + F64(3));             // C6 "days": a number
    s += Rec(0x0006, At(5, 3, 16) + F64(45001) + tail);  // D6 =date
    s += Rec(0x0203, At(5, 4, 19) + F64(1.5));           // E6 "0.0": a number
    return s;
}

TEST_F(XlsReader, ReadsEveryKindOfCellRecord)
{
    for (const bool small : {false, true}) {
        // The stream in regular sectors, or (below 4,096 bytes) in the mini stream.
        QByteArray stream = WorkbookStream(
            Globals(false), {{QStringLiteral("Data"), CellRecords()},
                             {QStringLiteral("Plot"), {}, 2},
                             {QStringLiteral("Zwei"), Rec(0x0203, At(9, 4) + F64(-1))}});
        ASSERT_LT(stream.size(), 4096);
        if (!small)
            stream.append(
                QByteArray(4200 - stream.size(), '\0'));  // trailing bytes after the last EOF
        auto r = Open(Compound(stream).Bytes);
        ASSERT_EQ(r->Sheets().size(), 3u) << small;
        EXPECT_EQ(r->Sheets()[0].Name, QStringLiteral("Data"));
        EXPECT_TRUE(r->Sheets()[1].IsChart);
        EXPECT_EQ(r->Sheets()[2].Name, QStringLiteral("Zwei"));
        for (int i = 0; i < 3; ++i)
            r->ReadSheet(i);
        const struct {
            int row, col;
            TWorkbookValueKind kind;
            double number;
            const char* text;
        } want[] = {
            {0, 0, wvText, 0, "alpha"},    {0, 1, wvText, 0, "Grüße – ok"},
            {0, 2, wvText, 0, "label"},    {1, 0, wvNumber, 2.5, ""},
            {1, 1, wvNumber, -42, ""},     {1, 2, wvNumber, 12.34, ""},
            {1, 3, wvNumber, 0.75, ""},    {2, 1, wvNumber, 7, ""},
            {2, 2, wvNumber, 8, ""},       {3, 0, wvBoolean, 1, ""},
            {3, 1, wvError, 0, "#DIV/0!"}, {4, 0, wvNumber, 6, ""},
            {4, 1, wvText, 0, "result"},   {4, 2, wvBoolean, 1, ""},
            {4, 3, wvError, 0, "#N/A"},    {5, 0, wvDate, 45000, ""},
            {5, 1, wvDate, 45000.5, ""},   {5, 2, wvNumber, 3, ""},
            {5, 3, wvDate, 45001, ""},     {5, 4, wvNumber, 1.5, ""},
        };
        const auto& cells = r->Sheets()[0].Cells;
        ASSERT_EQ(cells.size(), std::size(want)) << small;
        for (size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "cell " << i << (small ? " (mini stream)" : ""));
            EXPECT_EQ(cells[i].Row, want[i].row);
            EXPECT_EQ(cells[i].Col, want[i].col);
            EXPECT_EQ(cells[i].Kind, want[i].kind);
            EXPECT_DOUBLE_EQ(cells[i].Number, want[i].number);
            EXPECT_EQ(cells[i].Text, QString::fromUtf8(want[i].text));
        }
        EXPECT_TRUE(r->Sheets()[1].Cells.empty());
        ASSERT_EQ(r->Sheets()[2].Cells.size(), 1u);
        EXPECT_EQ(r->Sheets()[2].Cells[0].Row, 9);
        EXPECT_EQ(r->Sheets()[2].Cells[0].Number, -1);
    }
}

TEST_F(XlsReader, DatesOfThe1904SystemAndTextsOfACodePage)
{
    // A 1904 workbook: its day 0 is 1 January 1904, day 1462 of the 1900 system.
    auto r =
        Open(Compound(WorkbookStream(Globals(true),
                                     {{QStringLiteral("S"), Rec(0x0203, At(0, 0, 16) + F64(10))}}))
                 .Bytes);
    r->ReadSheet(0);
    ASSERT_EQ(r->Sheets()[0].Cells.size(), 1u);
    EXPECT_EQ(r->Sheets()[0].Cells[0].Kind, wvDate);
    EXPECT_EQ(r->Sheets()[0].Cells[0].Number, 1472);

    // BIFF5 keeps its texts as bytes of the workbook's code page (here 1251,
    // Cyrillic), in a "Book" stream.
    const QByteArray privet("\xCF\xF0\xE8\xE2\xE5\xF2", 6);
    const QByteArray sheet = Rec(0x0204, At(0, 0) + W16(6) + privet);
    auto old = Open(
        Compound(WorkbookStream(Rec(0x0042, W16(1251)), {{QStringLiteral("Old"), sheet}}, true),
                 QStringLiteral("Book"))
            .Bytes);
    ASSERT_EQ(old->Sheets().size(), 1u);
    old->ReadSheet(0);
    ASSERT_EQ(old->Sheets()[0].Cells.size(), 1u);
    EXPECT_EQ(old->Sheets()[0].Cells[0].Text, QStringLiteral("Привет"));
}

// Crafted files: each is refused with an error that names the .xls workbook
// and the fault, never read past its bytes.
TEST_F(XlsReader, CraftedFilesGiveClearErrors)
{
    const QByteArray sheet = CellRecords();
    QByteArray big = WorkbookStream(Globals(false), {{QStringLiteral("Data"), sheet}});
    big.append(QByteArray(5000 - big.size(), '\0'));
    const TCompound good = Compound(big);
    ASSERT_TRUE(Failure(good.Bytes).isEmpty()) << Failure(good.Bytes).toStdString();
    const int first = good.FirstStreamSector, last = first + good.StreamSectors - 1;

    TCompound cut = good;  // the chain ends two sectors before the stream does
    cut.SetFat(last - 2, 0xFFFFFFFE);
    TCompound loop = good;  // the second sector leads back to the first
    loop.SetFat(first + 1, uint32_t(first));
    TCompound away = good;  // a sector past the end of the file
    away.SetFat(first + 1, 5000);
    QByteArray shortFile = good.Bytes.left(good.Bytes.size() - 3 * 512);

    // The shared string table declares more strings than it holds.
    QByteArray sst = Globals(false);
    sst.replace(sst.indexOf(W32(3) + W32(2)), 8, W32(3) + W32(3));
    // A LABEL whose count says 200 characters in a record of 12 bytes.
    const QByteArray longLabel = Rec(0x0204, At(0, 0) + W16(200) + char(0) + QByteArray("abc"));
    // A cell that refers to shared string 7 of 2.
    const QByteArray badIndex = Rec(0x00FD, At(0, 0) + W32(7));
    // A record that says it is longer than the rest of the stream.
    const QByteArray overrun = W16(0x0203) + W16(0xFFF0) + At(0, 0) + F64(1);
    const struct {
        const char* name;
        QByteArray file;
        const char* says;
    } cases[] = {
        {"truncated sector chain", cut.Bytes, "ends before its last sector"},
        {"FAT cycle", loop.Bytes, "loops"},
        {"sector past the file", away.Bytes, "past the end"},
        {"file cut short", shortFile, "past the end"},
        {"SST count beyond the data",
         Compound(WorkbookStream(sst, {{QStringLiteral("S"), {}}})).Bytes, "shared string table"},
        {"string beyond its record",
         Compound(WorkbookStream(Globals(false), {{QStringLiteral("S"), longLabel}})).Bytes,
         "runs past the end of its record"},
        {"shared string index",
         Compound(WorkbookStream(Globals(false), {{QStringLiteral("S"), badIndex}})).Bytes,
         "shared string 7 of 2"},
        {"record beyond the stream",
         Compound(WorkbookStream(Globals(false), {{QStringLiteral("S"), overrun}})).Bytes,
         "runs past the end of the workbook stream"},
        {"no workbook stream", Compound(big, QStringLiteral("Other")).Bytes, "no workbook stream"},
    };
    for (const auto& c : cases) {
        const QString why = Failure(c.file);
        EXPECT_TRUE(why.startsWith(QStringLiteral("the file is no readable .xls workbook")))
            << c.name << ": " << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << c.name << ": " << why.toStdString();
    }
}

}  // namespace
