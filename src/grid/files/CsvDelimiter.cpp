// Delimiter detection of the delimiter-separated text reader: each candidate
// is counted over the records of a bounded start of the text, cells read as
// the reader reads them (the rule is in CsvTokenizer.h).
#include "files/CsvTokenizer.h"

#include <AsciiChars.h>

#include <array>
#include <limits>

namespace {

constexpr char16_t kQuote = u'"';

inline bool IsBreak(char16_t c) noexcept { return c == u'\r' || c == u'\n'; }

// Candidates that are operators inside a formula cell.
inline bool IsFormulaOperator(char16_t c) noexcept
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'&';
}

// What one candidate gives over the sampled records.
struct TCandidateCounts {
    int Records = 0;      // records sampled
    int Separated = 0;    // records with at least one separator
    qsizetype First = 0;  // separators of the first record
    bool Uniform = true;  // every record has First separators
    qsizetype Most = 0;   // most separators in one record
};

class TSeparatorCount {
public:
    TSeparatorCount(QStringView sample, bool cut, char16_t d)
        : p(sample.utf16()),
          n(sample.size()),
          FCut(cut),
          d(d),
          FSigns(d == u'+' || d == u'-'),
          FOperator(IsFormulaOperator(d))
    {
    }

    TCandidateCounts Run()
    {
        TCandidateCounts counts;
        qsizetype i = 0;
        while (i < n && counts.Records < TCsvTokenizer::kDetectSampleRecords) {
            qsizetype separators = 0;
            bool content = false;
            for (;;) {
                // Blanks before a cell are dropped while more follows on the line.
                while (i < n && p[i] == u' ' && i + 1 < n && !IsBreak(p[i + 1]))
                    ++i;
                if (i >= n || IsBreak(p[i]))
                    break;
                content = true;
                if (p[i] == kQuote)
                    i = QuotedCellEnd(i + 1);
                else if (p[i] == u'=')
                    i = FormulaCellEnd(i + 1);
                else
                    i = PlainCellEnd(i);
                if (i < n && p[i] == d) {
                    ++separators;
                    ++i;
                    continue;
                }
                break;
            }
            // A record that runs into a cut sample may miss separators.
            const bool complete = i < n || !FCut;
            if (i < n)
                i += (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') ? 2 : 1;
            if (!content)
                continue;
            if (!complete && counts.Records > 0)
                break;
            if (counts.Records == 0)
                counts.First = separators;
            else if (separators != counts.First)
                counts.Uniform = false;
            ++counts.Records;
            if (separators > 0)
                ++counts.Separated;
            counts.Most = std::max(counts.Most, separators);
        }
        return counts;
    }

private:
    // The next separator or line end from j on.
    qsizetype SeparatorOrEnd(qsizetype j) const
    {
        while (j < n && !IsBreak(p[j]) && p[j] != d)
            ++j;
        return j;
    }

    // A cell that begins with a quote, its text from s on, as the reader takes it:
    // the first run of quotes of odd length on its line closes it; else the first
    // such run that ends the cell on a later line; text after the close up to the
    // next separator belongs to the cell.  A quote that never closes leaves the
    // cell to end at the next separator of its line.
    qsizetype QuotedCellEnd(qsizetype s)
    {
        qsizetype j = s;
        while (j < n && !IsBreak(p[j])) {
            if (p[j] != kQuote) {
                ++j;
                continue;
            }
            qsizetype k = j;
            while (k < n && p[k] == kQuote)
                ++k;
            if ((k - j) & 1)
                return SeparatorOrEnd(k);
            j = k;
        }
        if (j < n && s < FNoCarryFrom) {
            for (qsizetype m = j; m < n;) {
                if (p[m] != kQuote) {
                    ++m;
                    continue;
                }
                qsizetype k = m;
                while (k < n && p[k] == kQuote)
                    ++k;
                if (((k - m) & 1) && (k == n || IsBreak(p[k]) || p[k] == d))
                    return k;
                m = k;
            }
            // No close up to the end: later quotes are not carried either, so
            // that every position is searched at most once.
            FNoCarryFrom = s;
        }
        return SeparatorOrEnd(s);
    }

    // A formula cell after its "=": the candidate separates it only outside
    // parentheses, brackets and texts, and never when it is an operator.
    qsizetype FormulaCellEnd(qsizetype j) const
    {
        int depth = 0;
        bool inText = false;
        for (; j < n && !IsBreak(p[j]); ++j) {
            const char16_t c = p[j];
            if (inText) {
                inText = c != kQuote;
            } else if (c == kQuote) {
                inText = true;
            } else if (c == u'(' || c == u'[') {
                ++depth;
            } else if ((c == u')' || c == u']') && depth > 0) {
                --depth;
            } else if (c == d && depth == 0 && !FOperator) {
                break;
            }
        }
        return j;
    }

    // A "+" or "-" at j that belongs to a number or a date of the cell starting
    // at b: a digit follows, and it is the cell's sign, or a digit (a date, a
    // range of numbers) or an exponent's "e" comes before it.
    bool PartOfNumber(qsizetype b, qsizetype j) const
    {
        const bool digitAfter =
            j + 1 < n &&
            (IsAsciiDigit(p[j + 1]) || (p[j + 1] == u'.' && j + 2 < n && IsAsciiDigit(p[j + 2])));
        if (!digitAfter)
            return false;
        if (j == b || IsAsciiDigit(p[j - 1]))
            return true;
        return (p[j - 1] == u'e' || p[j - 1] == u'E') && j - 2 >= b && IsAsciiDigit(p[j - 2]);
    }

    qsizetype PlainCellEnd(qsizetype b) const
    {
        qsizetype j = b;
        while (j < n && !IsBreak(p[j]) && !(p[j] == d && !(FSigns && PartOfNumber(b, j))))
            ++j;
        return j;
    }

    const char16_t* const p;
    const qsizetype n;
    const bool FCut;
    const char16_t d;
    const bool FSigns;     // "+" and "-" may belong to numbers
    const bool FOperator;  // the candidate is an operator in formulas
    qsizetype FNoCarryFrom = std::numeric_limits<qsizetype>::max();
};

}  // namespace

QChar TCsvTokenizer::DetectDelimiter(QStringView text)
{
    const QStringView sample = text.first(std::min(text.size(), kDetectSampleChars));
    const bool cut = sample.size() < text.size();
    constexpr size_t kCandidates = std::size(DelimiterCandidates);
    std::array<TCandidateCounts, kCandidates> counts;
    for (size_t k = 0; k < kCandidates; ++k)
        counts[k] = TSeparatorCount(sample, cut, DelimiterCandidates[k]).Run();

    // A candidate that gives every record the same number of cells.
    QChar found;
    qsizetype best = 0;
    for (size_t k = 0; k < kCandidates; ++k) {
        const TCandidateCounts& c = counts[k];
        if (c.Records > 0 && c.Uniform && c.First > best) {
            found = QChar(DelimiterCandidates[k]);
            best = c.First;
        }
    }
    if (!found.isNull())
        return found;

    // Else the one that separates the most records.
    int separated = 0;
    qsizetype most = 0;
    for (size_t k = 0; k < kCandidates; ++k) {
        const TCandidateCounts& c = counts[k];
        if (c.Separated > separated ||
            (c.Separated == separated && c.Separated > 0 && c.Most > most)) {
            found = QChar(DelimiterCandidates[k]);
            separated = c.Separated;
            most = c.Most;
        }
    }
    return found;
}
