#include "files/CsvTokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TCsvHandler::~TCsvHandler() = default;

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kBlank = u' ';
constexpr char16_t kVerticalTab = 0x0B;

inline bool IsBreak(char16_t c) noexcept { return c == u'\r' || c == u'\n'; }

#if defined(__SSE2__)
// All ones in the lanes of v that hold one of the four stops or a unit at or
// above 0x80.
inline __m128i BlockHits(__m128i v, const __m128i (&stops)[4])
{
    const __m128i wide =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128());
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, stops[0]), _mm_cmpeq_epi16(v, stops[1])),
                     _mm_or_si128(_mm_cmpeq_epi16(v, stops[2]), _mm_cmpeq_epi16(v, stops[3])));
    return _mm_or_si128(hit, _mm_andnot_si128(wide, _mm_set1_epi16(-1)));
}
#endif

// Handler that only counts rows.
class TRowCounter final : public TCsvHandler {
public:
    void Field(QStringView) override {}
    bool EndRow() override { return true; }
};

}  // namespace

namespace {

// Hands one cell to the handler: a view of the source when nothing is to be
// rewritten, else the text with each stored line break as CR LF and (halve)
// doubled quotes as one, built in scratch.
void EmitCell(const char16_t* b, const char16_t* e, bool halve, bool javaCsv, QString& scratch,
              TCsvHandler& handler)
{
    const char16_t stored = javaCsv ? u'~' : kVerticalTab;

    // Fast path: nothing to rewrite, hand out a view of the source.
    bool rewrite = false;
    for (const char16_t* p = b; p != e; ++p) {
        if (*p == stored || (halve && *p == kQuote)) {
            rewrite = true;
            break;
        }
    }
    QStringView result;
    if (!rewrite) {
        result = QStringView(b, e - b);
    } else {
        // A stored break grows to two characters; nothing else grows.
        scratch.resize((e - b) * 2);
        char16_t* const out = reinterpret_cast<char16_t*>(scratch.data());
        char16_t* dst = out;
        for (const char16_t* p = b; p != e; ++p) {
            const char16_t c = *p;
            if (c == stored) {
                *dst++ = u'\r';
                *dst++ = u'\n';
            } else if (halve && c == kQuote && p + 1 != e && p[1] == kQuote) {
                *dst++ = kQuote;
                ++p;
            } else {
                *dst++ = c;
            }
        }
        scratch.resize(dst - out);
        result = scratch;
    }
    if (javaCsv && result.size() == 1 && result[0] == u'^')
        result = QStringView();
    handler.Field(result);
}

// One run of the tokenizer over one text: rows of cells, each cell plain or
// quoted.  The rules are in the header.
class TCsvScan {
public:
    TCsvScan(QStringView text, const TCsvReadOptions& options, QString& scratch,
             TCsvHandler& handler)
        : p(text.utf16()),
          n(text.size()),
          FHandler(handler),
          FScratch(scratch),
          FJavaCsv(options.JavaCSV),
          FHasDelimiter(!options.Delimiter.isNull()),
          d(options.Delimiter.unicode()),
          // The character that stands for CR LF inside a cell.
          FStoredBreak(options.JavaCSV ? u'~' : kVerticalTab),
          FWideDelimiter(FHasDelimiter && d >= 0x80 ? d : 0)
    {
        // The plain cell scan classifies ASCII characters by one table look-up:
        // kEnds for the line breaks and the delimiter, kStored for the stored-break
        // character (the delimiter wins when they are the same). A delimiter at or
        // above 0x80 is compared separately (FWideDelimiter; 0: none; no such
        // character is 0).
        FScanClass[u'\r'] = kEnds;
        FScanClass[u'\n'] = kEnds;
        FScanClass[FStoredBreak] = kStored;
        if (FHasDelimiter && d < 0x80)
            FScanClass[d] = kEnds;
#if defined(__SSE2__)
        // The same classes for eight units at once: a unit needs the table (or the wide
        // delimiter test) when it is a line break, the delimiter, the stored-break
        // character or at or above 0x80; every other unit is plain text.
        FScanStops[0] = _mm_set1_epi16(short(u'\r'));
        FScanStops[1] = _mm_set1_epi16(short(u'\n'));
        FScanStops[2] = _mm_set1_epi16(short(FHasDelimiter && d < 0x80 ? d : u'\r'));
        FScanStops[3] = _mm_set1_epi16(short(FStoredBreak));
#endif
    }

    // Reads every row; returns the number of rows reported.
    qsizetype Run()
    {
        qsizetype rows = 0;
        qsizetype i = 0;
        while (i < n) {
            i = Row(i);
            ++rows;
            if (!FHandler.EndRow())
                return rows;
            if (i < n) {
                // i is at a line break.
                if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                    i += 2;
                else
                    ++i;
            }
        }
        return rows;
    }

private:
    static constexpr uint8_t kEnds = 1, kStored = 2;

    bool IsDelim(char16_t c) const { return FHasDelimiter && c == d; }
    void Emit(qsizetype from, qsizetype to, bool halve)
    {
        EmitCell(p + from, p + to, halve, FJavaCsv, FScratch, FHandler);
    }

    // One row from i: cells until the end of the line.  Returns where the row
    // ends (a line break or the end of the text).
    qsizetype Row(qsizetype i)
    {
        const bool stripBlanks = d != kBlank;
        for (;;) {
            if (i >= n || IsBreak(p[i]))
                return i;
            if (stripBlanks) {
                while (p[i] == kBlank && i + 1 < n && !IsBreak(p[i + 1]))
                    ++i;
            }
            // Each cell returns where the next one starts, or -1 with i at the
            // row's end when it was the last of its row.
            const qsizetype next = p[i] != kQuote ? PlainCell(i) : QuotedCell(i);
            if (next < 0)
                return i;
            i = next;
        }
    }

    // The end of the plain cell that starts at i, and whether it holds a
    // stored line break.
    qsizetype PlainCellEnd(qsizetype i, bool& stored) const
    {
        qsizetype j = i;
        while (j < n) {
#if defined(__SSE2__)
            // Skips eight units at a time while none of them needs a look.
            while (j + 8 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
                const int hits = _mm_movemask_epi8(BlockHits(v, FScanStops));
                if (hits) {
                    j += std::countr_zero(unsigned(hits)) / 2;
                    break;
                }
                j += 8;
            }
            if (j >= n)
                break;
#endif
            const char16_t c = p[j];
            if (c < 0x80) {
                if (const uint8_t k = FScanClass[c]) {
                    if (k == kEnds)
                        break;
                    stored = true;
                }
            } else if (c == FWideDelimiter) {
                break;
            }
            ++j;
        }
        return j;
    }

    // A cell without quotes at i.  One pass finds the cell's end and whether
    // it holds a stored line break; most cells are then handed out as they are.
    // Returns the start of the next cell, or -1 (i at the row's end).
    qsizetype PlainCell(qsizetype& i)
    {
        bool stored = false;
        const qsizetype j = PlainCellEnd(i, stored);
        if (stored || (FJavaCsv && j - i == 1 && p[i] == u'^'))
            Emit(i, j, false);
        else
            FHandler.Field(QStringView(p + i, j - i));
        if (j < n && IsDelim(p[j]))
            return j + 1;
        i = j;
        return -1;
    }

    // A quoted cell at i (its text starts at i + 1); returns as PlainCell does.
    qsizetype QuotedCell(qsizetype& i)
    {
        const qsizetype s = i + 1;
        qsizetype lineEnd = -1;
        bool delimInside = false;
        qsizetype close = FindClose(s, false, lineEnd, delimInside);
        if (close < 0 && lineEnd < n && s < FNoCarryFrom) {
            qsizetype unused = -1;
            bool unusedSeen = false;
            close = FindClose(lineEnd, true, unused, unusedSeen);
            if (close < 0)
                FNoCarryFrom = s;
            else
                delimInside = true;  // a carried cell never takes the last-cell reading
        }
        if (close >= 0) {
            const qsizetype after = NextDelimOrEnd(close + 1);
            if (after < n && IsDelim(p[after])) {
                Emit(s, close, true);
                return after + 1;
            }
            if (!delimInside) {
                // Last cell of its line: the rest of the line without the
                // quote at each end.
                const qsizetype end = (p[after - 1] == kQuote) ? after - 1 : after;
                Emit(s, std::max(end, s), true);
            } else {
                Emit(s, close, true);
            }
            i = after;
            return -1;
        }

        // The quote does not close: lineEnd is the end of its line.
        const bool endsWithQuote = lineEnd > s && p[lineEnd - 1] == kQuote;
        if (endsWithQuote || !delimInside) {
            Emit(s, endsWithQuote ? lineEnd - 1 : lineEnd, true);
            i = lineEnd;
            return -1;
        }
        // Unclosed with a delimiter later on the line: an empty cell, and
        // the text up to that delimiter is dropped.
        FHandler.Field(QStringView());
        return NextDelimOrEnd(s) + 1;
    }

    // Position of the first odd-length quote run at or after j, as the index
    // of its last quote; -1 if none.  With `crossLines` the search goes on
    // over line breaks and takes only a run that ends its cell.
    // `lineEnd` receives where the scan stopped at a break (or n).
    // `delimSeen` is set when a delimiter occurs on the first line before it.
    qsizetype FindClose(qsizetype j, bool crossLines, qsizetype& lineEnd, bool& delimSeen) const
    {
        lineEnd = -1;
        while (j < n) {
            const char16_t c = p[j];
            if (c == kQuote) {
                qsizetype k = j;
                while (k < n && p[k] == kQuote)
                    ++k;
                // Across lines only a clean close counts: one followed by a
                // delimiter, a line break or the end of the text.
                if (((k - j) & 1) && (!crossLines || k == n || IsBreak(p[k]) || IsDelim(p[k])))
                    return k - 1;
                j = k;
                continue;
            }
            if (IsBreak(c)) {
                if (lineEnd < 0)
                    lineEnd = j;
                if (!crossLines)
                    return -1;
            } else if (lineEnd < 0 && IsDelim(c)) {
                delimSeen = true;
            }
            ++j;
        }
        if (lineEnd < 0)
            lineEnd = n;
        return -1;
    }

    // First delimiter from j on the current line, or the line's end.
    qsizetype NextDelimOrEnd(qsizetype j) const
    {
        while (j < n && !IsBreak(p[j]) && !IsDelim(p[j]))
            ++j;
        return j;
    }

    const char16_t* const p;
    const qsizetype n;
    TCsvHandler& FHandler;
    QString& FScratch;
    const bool FJavaCsv;
    // With no delimiter no character separates cells (not even a NUL in the text).
    const bool FHasDelimiter;
    const char16_t d;
    const char16_t FStoredBreak;
    const char16_t FWideDelimiter;
    std::array<uint8_t, 128> FScanClass{};
#if defined(__SSE2__)
    __m128i FScanStops[4];
#endif
    // Quotes opened at or after this position are not carried across lines:
    // a search from here already ran to the end without finding a close, so
    // no run of odd length follows (see the header).
    qsizetype FNoCarryFrom = std::numeric_limits<qsizetype>::max();
};

}  // namespace

void TCsvTokenizer::Emit(const QChar* begin, const QChar* end, bool halve, TCsvHandler& handler)
{
    EmitCell(reinterpret_cast<const char16_t*>(begin), reinterpret_cast<const char16_t*>(end),
             halve, FOptions.JavaCSV, FScratch, handler);
}

qsizetype TCsvTokenizer::Tokenize(QStringView text, TCsvHandler& handler)
{
    TCsvScan scan(text, FOptions, FScratch, handler);
    return scan.Run();
}

qsizetype TCsvTokenizer::CountRows(QStringView text, const TCsvReadOptions& options)
{
    TRowCounter counter;
    TCsvTokenizer tokenizer(options);
    return tokenizer.Tokenize(text, counter);
}
