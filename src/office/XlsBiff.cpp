// Reads the FORMULA records of a BIFF8 workbook stream for their cached results.
// The stream comes out of the compound file through libgsf; every length and offset
// is checked against the stream before it is used, since the file is outside input.
#include "XlsFormulaResults.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <memory>

namespace {

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kFormula = 0x0006,
                   kString = 0x0207;
constexpr size_t kMaxStream = size_t(1) << 30;  // a workbook stream larger than this is not read

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;  // a lone surrogate half
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// A BIFF8 string of `count` characters at p (flags byte first), within [p, end).
std::string Biff8String(const uint8_t* p, const uint8_t* end, size_t count)
{
    std::string out;
    if (p >= end)
        return out;
    const uint8_t flags = *p++;
    const bool wide = flags & 0x01;
    if (flags & 0x08)  // rich text: a run count follows
        p += 2;
    if (flags & 0x04)  // Far East data: its size follows
        p += 4;
    for (size_t k = 0; k < count; ++k) {
        if (wide) {
            if (end - p < 2)
                break;
            uint32_t cp = U16(p);
            p += 2;
            if (cp >= 0xD800 && cp <= 0xDBFF && end - p >= 2 && U16(p) >= 0xDC00 &&
                U16(p) <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (U16(p) - 0xDC00);
                p += 2;
                out += char(0xF0 | (cp >> 18));
                out += char(0x80 | ((cp >> 12) & 0x3F));
                out += char(0x80 | ((cp >> 6) & 0x3F));
                out += char(0x80 | (cp & 0x3F));
                continue;
            }
            AppendUtf8(out, cp);
        } else {
            if (p >= end)
                break;
            AppendUtf8(out, *p++);
        }
    }
    return out;
}

const char* ErrorText(uint8_t code)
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

struct TGsfObject {
    void* Object = nullptr;
    TGsfObject() = default;
    explicit TGsfObject(void* object) : Object(object) {}
    TGsfObject(const TGsfObject&) = delete;
    TGsfObject& operator=(const TGsfObject&) = delete;
    ~TGsfObject()
    {
        if (Object)
            g_object_unref(Object);
    }
};

// The compound document at path (null objects when it cannot be opened).
struct TWorkbookFile {
    TGsfObject Input, Ole;
    explicit TWorkbookFile(const std::string& path)
    {
        static const bool ready = [] {
            gsf_init();
            // The library's warnings about damaged files would go to standard error;
            // damage is reported through the reader's own errors instead.
            for (const char* domain : {"libgsf", "libgsf:msole"})
                g_log_set_handler(
                    domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                    [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
            return true;
        }();
        (void)ready;
        GError* err = nullptr;
        Input.Object = gsf_input_stdio_new(path.c_str(), &err);
        if (err)
            g_error_free(err);
        if (!Input.Object)
            return;
        err = nullptr;
        Ole.Object = gsf_infile_msole_new(GSF_INPUT(Input.Object), &err);
        if (err)
            g_error_free(err);
    }
    // Its stream of that name (a null object when it has none).
    void* Child(const char* name) const
    {
        return Ole.Object ? gsf_infile_child_by_name(GSF_INFILE(Ole.Object), name) : nullptr;
    }
};

std::vector<uint8_t> WorkbookStream(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const TWorkbookFile file(path);
    const TGsfObject stream{
        file.Child("Workbook")};  // older BIFF versions keep a "Book" stream, not read here
    if (!stream.Object)
        return bytes;
    const gsf_off_t size = gsf_input_size(GSF_INPUT(stream.Object));
    if (size <= 0 || size_t(size) > kMaxStream)
        return bytes;
    bytes.resize(size_t(size));
    if (!gsf_input_read(GSF_INPUT(stream.Object), bytes.size(), bytes.data()))
        bytes.clear();
    return bytes;
}

}  // namespace

bool XlsHasWorkbookStream(const std::string& path)
{
    const TWorkbookFile file(path);
    for (const char* name : {"Workbook", "Book"})
        if (const TGsfObject stream{file.Child(name)}; stream.Object)
            return true;
    return false;
}

std::vector<TXlsSheetResults> ReadXlsFormulaResults(const std::string& path)
{
    std::vector<TXlsSheetResults> sheets;
    const std::vector<uint8_t> s = WorkbookStream(path);
    const uint8_t* const begin = s.data();
    const size_t size = s.size();
    // A record at `at`: its type, its data and the offset of the next one.
    auto record = [&](size_t at, uint16_t& type, const uint8_t*& data, size_t& len) {
        if (at > size || size - at < 4)
            return false;
        type = U16(begin + at);
        len = U16(begin + at + 2);
        if (size - at - 4 < len)
            return false;
        data = begin + at + 4;
        return true;
    };

    // The globals: the worksheets and where their records start.
    std::vector<std::pair<std::string, size_t>> worksheets;
    size_t at = 0;
    uint16_t type = 0;
    const uint8_t* data = nullptr;
    size_t len = 0;
    if (!record(at, type, data, len) || type != kBof)
        return sheets;
    while (record(at, type, data, len)) {
        at += 4 + len;
        if (type == kEof)
            break;
        if (type == kBoundSheet && len >= 8) {
            const uint32_t offset = U32(data);
            const uint8_t kind = data[5];
            const size_t count = data[6];
            if (kind == 0)
                worksheets.emplace_back(Biff8String(data + 7, data + len, count), size_t(offset));
        }
    }

    for (const auto& [name, offset] : worksheets) {
        TXlsSheetResults sheet;
        sheet.Name = name;
        at = offset;
        if (!record(at, type, data, len) || type != kBof) {
            sheets.push_back(std::move(sheet));
            continue;
        }
        at += 4 + len;
        TXlsFormulaResult* pendingText = nullptr;  // a text result waits for its STRING record
        while (record(at, type, data, len)) {
            at += 4 + len;
            if (type == kEof || type == kBof)
                break;
            if (type == kString && pendingText) {
                if (len >= 3)
                    pendingText->Text = Biff8String(data + 2, data + len, U16(data));
                pendingText = nullptr;
                continue;
            }
            pendingText = nullptr;
            if (type != kFormula || len < 20)
                continue;
            TXlsFormulaResult r;
            r.Row = U16(data);
            r.Col = U16(data + 2);
            const uint8_t* v = data + 6;
            if (U16(v + 6) == 0xFFFF) {
                switch (v[0]) {
                case 0: r.Kind = TXlsFormulaResult::xrText; break;
                case 1:
                    r.Kind = TXlsFormulaResult::xrBoolean;
                    r.Value = v[2] ? 1 : 0;
                    break;
                case 2:
                    r.Kind = TXlsFormulaResult::xrError;
                    r.Text = ErrorText(v[2]);
                    break;
                default: continue;  // an empty text
                }
            } else {
                const uint64_t bits =
                    uint64_t(U32(v)) | (uint64_t(U32(v + 4)) << 32);  // little-endian IEEE
                std::memcpy(&r.Value, &bits, 8);
            }
            sheet.Results.push_back(std::move(r));
            if (sheet.Results.back().Kind == TXlsFormulaResult::xrText)
                pendingText = &sheet.Results.back();
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}
