// Reads one stream out of a compound document held in memory.
//
// The document is a header, then sectors of 512 (version 3) or 4096 bytes
// (version 4). The FAT links the sectors of each stream into a chain; the FAT's
// own sectors are listed in the header and in a chain of DIFAT sectors. The
// directory (a chain of 128-byte entries) names the streams; streams below the
// cutoff size live in 64-byte mini sectors inside the root entry's stream,
// linked by the mini FAT. Every one of these numbers is read from the file and
// checked here: chains are followed with a mark per sector, so that a loop ends
// the read with an error instead of going round forever.
#include "XlsCompoundFile.h"

#include "OfficeZip.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr int kHeaderDifat = 109;  // FAT sector numbers the header itself holds
constexpr int kEntrySize = 128;
constexpr uint8_t kStreamEntry = 2, kRootEntry = 5;

[[noreturn]] void Damaged(const QString& why) { throw EOfficeError(why); }

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

class TCompoundFile {
public:
    explicit TCompoundFile(const QByteArray& file)
        : FData(reinterpret_cast<const uint8_t*>(file.constData())), FSize(size_t(file.size()))
    {
        ReadHeader();
        ReadFat();
        FDirectory = ReadChain(FFat, U32(FData + 0x30), FSectorSize, 0, "the directory");
        if (FDirectory.size() < kEntrySize || FDirectory[0x42] != kRootEntry)
            Damaged(QStringLiteral("the compound document has no root entry"));
    }

    TCompoundStream Find(const QStringList& names)
    {
        const std::vector<uint32_t> children = RootChildren();
        for (const QString& wanted : names) {
            for (uint32_t id : children) {
                const uint8_t* e = FDirectory.data() + size_t(id) * kEntrySize;
                if (e[0x42] != kStreamEntry)
                    continue;
                const QString name = EntryName(e);
                if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                    return {name, StreamOf(e)};
            }
        }
        return {};
    }

private:
    void ReadHeader()
    {
        if (FSize < 512 || std::memcmp(FData, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            Damaged(QStringLiteral("the file is too short for a compound document"));
        const uint16_t shift = U16(FData + 0x1E);
        if (shift != 9 && shift != 12)
            Damaged(QStringLiteral("the compound document has sectors of 2^%1 bytes").arg(shift));
        FSectorSize = size_t(1) << shift;
        const uint16_t miniShift = U16(FData + 0x20);
        if (miniShift != 6)
            Damaged(QStringLiteral("the compound document has mini sectors of 2^%1 bytes")
                        .arg(miniShift));
        FMiniCutoff = U32(FData + 0x38);
        FVersion4 = shift == 12;
        // Sector n starts after the header, at (n + 1) sector sizes; a last sector
        // the file cuts short still counts (its missing bytes read as zero).
        FSectorCount =
            FSize > FSectorSize ? (FSize - FSectorSize + FSectorSize - 1) / FSectorSize : 0;
    }

    // The bytes of sector n; null past the end of the file.
    const uint8_t* Sector(uint32_t n, size_t& available) const
    {
        if (n >= FSectorCount)
            return nullptr;
        const size_t at = (size_t(n) + 1) * FSectorSize;
        available = std::min(FSectorSize, FSize - at);
        return FData + at;
    }

    // Copies sector n into out (zero past the end of a cut-short last sector).
    void CopySector(uint32_t n, uint8_t* out, const char* what) const
    {
        size_t available = 0;
        const uint8_t* p = Sector(n, available);
        if (!p)
            Damaged(QStringLiteral("%1 lies in sector %2, past the end of the file")
                        .arg(QLatin1String(what))
                        .arg(n));
        std::memcpy(out, p, available);
        std::memset(out + available, 0, FSectorSize - available);
    }

    void ReadFat()
    {
        const uint32_t fatSectors = U32(FData + 0x2C);
        if (fatSectors > FSectorCount)
            Damaged(QStringLiteral("the compound document declares %1 FAT sectors in a file of %2")
                        .arg(fatSectors)
                        .arg(FSectorCount));
        std::vector<uint32_t> list;
        list.reserve(fatSectors);
        for (int i = 0; i < kHeaderDifat && list.size() < fatSectors; ++i)
            list.push_back(U32(FData + 0x4C + 4 * i));
        // The rest of the list is in a chain of DIFAT sectors, each ending with
        // the number of the next one.
        std::vector<bool> seen(FSectorCount, false);
        uint32_t difat = U32(FData + 0x44);
        std::vector<uint8_t> sector(FSectorSize);
        const size_t perSector = FSectorSize / 4 - 1;
        while (list.size() < fatSectors) {
            if (difat >= FSectorCount)
                Damaged(QStringLiteral("the list of FAT sectors ends early"));
            if (seen[difat])
                Damaged(QStringLiteral("the list of FAT sectors loops"));
            seen[difat] = true;
            CopySector(difat, sector.data(), "the list of FAT sectors");
            for (size_t i = 0; i < perSector && list.size() < fatSectors; ++i)
                list.push_back(U32(sector.data() + 4 * i));
            difat = U32(sector.data() + 4 * perSector);
        }
        FFat.resize(list.size() * (FSectorSize / 4));
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] >= FSectorCount)
                Damaged(QStringLiteral("FAT sector %1 lies past the end of the file").arg(list[i]));
            CopySector(list[i], sector.data(), "the FAT");
            for (size_t k = 0; k < FSectorSize / 4; ++k)
                FFat[i * (FSectorSize / 4) + k] = U32(sector.data() + 4 * k);
        }
    }

    // The bytes of the chain that starts at `start` in `fat`, of units of `unit`
    // bytes taken from `source` (null: the file's sectors). `need` bytes are
    // read (0: the whole chain); a chain that ends before, loops or leaves the
    // table raises EOfficeError naming `what`.
    std::vector<uint8_t> ReadChain(const std::vector<uint32_t>& fat, uint32_t start, size_t unit,
                                   size_t need, const char* what,
                                   const std::vector<uint8_t>* source = nullptr) const
    {
        const size_t units = source ? source->size() / unit : FSectorCount;
        const size_t limit = std::min(units, fat.size());
        std::vector<uint8_t> out;
        std::vector<bool> seen(limit, false);
        uint32_t n = start;
        while (need == 0 || out.size() < need) {
            if (n == kEndOfChain && need == 0)
                break;
            if (n > kMaxRegularSector || n == kFreeSector || n == kEndOfChain)
                Damaged(QStringLiteral("%1 ends before its last sector").arg(QLatin1String(what)));
            if (n >= limit)
                Damaged(QStringLiteral("%1 refers to sector %2, past the end of its table")
                            .arg(QLatin1String(what))
                            .arg(n));
            if (seen[n])
                Damaged(QStringLiteral("the sector chain of %1 loops").arg(QLatin1String(what)));
            seen[n] = true;
            const size_t at = out.size();
            out.resize(at + unit);
            if (source)
                std::memcpy(out.data() + at, source->data() + size_t(n) * unit, unit);
            else
                CopySector(n, out.data() + at, what);
            n = fat[n];
        }
        if (need)
            out.resize(need);
        return out;
    }

    static QString EntryName(const uint8_t* e)
    {
        const size_t bytes = std::min<size_t>(U16(e + 0x40), 64);
        QString name;
        for (size_t i = 0; i + 1 < bytes; i += 2) {
            const char16_t c = char16_t(U16(e + i));
            if (c == 0)
                break;
            name += QChar(c);
        }
        return name;
    }

    // The entries directly in the root storage: its child and the child's
    // siblings (a tree through the left and right links), each visited once.
    std::vector<uint32_t> RootChildren() const
    {
        const uint32_t count = uint32_t(FDirectory.size() / kEntrySize);
        std::vector<bool> seen(count, false);
        std::vector<uint32_t> found, stack{U32(FDirectory.data() + 0x4C)};
        while (!stack.empty()) {
            const uint32_t id = stack.back();
            stack.pop_back();
            if (id >= count || seen[id])
                continue;  // no entry (0xFFFFFFFF) or a link back into the tree
            seen[id] = true;
            found.push_back(id);
            const uint8_t* e = FDirectory.data() + size_t(id) * kEntrySize;
            stack.push_back(U32(e + 0x44));
            stack.push_back(U32(e + 0x48));
        }
        return found;
    }

    // The declared size of an entry's stream (version 3 files keep only the low half).
    qint64 EntrySize(const uint8_t* e) const
    {
        const uint64_t size = FVersion4 ? uint64_t(U32(e + 0x78)) | (uint64_t(U32(e + 0x7C)) << 32)
                                        : uint64_t(U32(e + 0x78));
        if (size > uint64_t(MaxCompoundStream))
            Damaged(QStringLiteral("the stream %1 declares %2 bytes").arg(EntryName(e)).arg(size));
        // A stream cannot be longer than the file that holds it.
        if (size > FSize)
            Damaged(QStringLiteral("the stream %1 declares %2 bytes in a file of %3")
                        .arg(EntryName(e))
                        .arg(size)
                        .arg(FSize));
        return qint64(size);
    }

    QByteArray StreamOf(const uint8_t* e)
    {
        const size_t size = size_t(EntrySize(e));
        std::vector<uint8_t> bytes;
        if (size == 0)
            return {};
        if (size < FMiniCutoff) {
            LoadMiniStream();
            bytes = ReadChain(FMiniFat, U32(e + 0x74), 64, size, "a small stream", &FMiniStream);
        } else {
            bytes = ReadChain(FFat, U32(e + 0x74), FSectorSize, size, "the workbook stream");
        }
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }

    void LoadMiniStream()
    {
        if (FMiniLoaded)
            return;
        FMiniLoaded = true;
        const uint32_t miniFatSectors = U32(FData + 0x40);
        if (miniFatSectors > FSectorCount)
            Damaged(QStringLiteral("the compound document declares %1 mini FAT sectors")
                        .arg(miniFatSectors));
        const std::vector<uint8_t> table =
            ReadChain(FFat, U32(FData + 0x3C), FSectorSize, size_t(miniFatSectors) * FSectorSize,
                      "the mini FAT");
        FMiniFat.resize(table.size() / 4);
        for (size_t i = 0; i < FMiniFat.size(); ++i)
            FMiniFat[i] = U32(table.data() + 4 * i);
        const uint8_t* root = FDirectory.data();
        FMiniStream = ReadChain(FFat, U32(root + 0x74), FSectorSize, size_t(EntrySize(root)),
                                "the mini stream");
    }

    const uint8_t* FData;
    size_t FSize;
    size_t FSectorSize = 512;
    size_t FSectorCount = 0;
    uint32_t FMiniCutoff = 4096;
    bool FVersion4 = false;
    std::vector<uint32_t> FFat;
    std::vector<uint8_t> FDirectory;
    bool FMiniLoaded = false;
    std::vector<uint32_t> FMiniFat;
    std::vector<uint8_t> FMiniStream;
};

}  // namespace

TCompoundStream ReadCompoundStream(const QByteArray& file, const QStringList& names)
{
    TCompoundFile doc(file);
    return doc.Find(names);
}
