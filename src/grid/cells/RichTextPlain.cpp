#include "cells/RichTextPlain.h"

#include "CodePages.h"

#include <QLatin1StringView>

#include <algorithm>
#include <vector>

namespace {

bool asciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Compares the word exactly against each destination name. On a match the caller marks the current
// group skipped, and every group opened inside it inherits the mark.
bool skippedDestination(QStringView word)
{
    static const char* const names[] = {
        "fonttbl",  "colortbl",  "stylesheet",   "info",
        "pict",     "object",    "header",       "headerl",
        "headerr",  "headerf",   "footer",       "footerl",
        "footerr",  "footerf",   "listtable",    "listoverridetable",
        "revtbl",   "rsidtbl",   "filetbl",      "generator",
        "xmlnstbl", "themedata", "latentstyles", "datastore"};
    for (const char* n : names)
        if (word == QLatin1StringView(n))
            return true;
    return false;
}

// The character a control word stands for, or 0.
char16_t wordCharacter(QStringView word)
{
    static const struct {
        const char* Word;
        char16_t Char;
    } table[] = {{"tab", u'\t'},        {"cell", u'\t'},       {"emdash", 0x2014},
                 {"endash", 0x2013},    {"lquote", 0x2018},    {"rquote", 0x2019},
                 {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}};
    for (const auto& e : table)
        if (word == QLatin1StringView(e.Word))
            return e.Char;
    return 0;
}

// These words end a line. The caller writes CR LF for them, and the last CR LF of the result is
// later dropped.
bool lineEnd(QStringView word)
{
    return word == u"par" || word == u"line" || word == u"row" || word == u"page";
}

// Keeps a reference to the input rather than a copy, so the string must outlive the reader.
// RichTextToPlainText meets this with a temporary reader.
class TRtfReader {
public:
    explicit TRtfReader(const QString& rtf) : FIn(rtf) { FOut.reserve(rtf.size()); }

    QString Read()
    {
        // The base group stands for the text outside any brace. inText needs more than one group,
        // so text before the first '{' is never written. The default fallback is one character.
        FGroups.push_back({1, false});
        while (FPos < FIn.size()) {
            const QChar c = FIn[FPos];
            if (c == u'{') {
                FGroups.push_back(FGroups.back());
                ++FPos;
                // A group boundary ends any fallback skip that is still pending.
                FFallback = 0;
            } else if (c == u'}') {
                // A surplus '}' never pops the base group, so FGroups.back() stays valid on
                // unbalanced input.
                if (FGroups.size() > 1)
                    FGroups.pop_back();
                ++FPos;
                FFallback = 0;
            } else if (c == u'\\') {
                control();
            } else {
                ++FPos;
                // Raw CR and LF are layout in the RTF source, not document text.
                if (c != u'\r' && c != u'\n')
                    put(c);
            }
        }
        // Drops one final line end, so "{\rtf1 a\par}" gives "a", not "a\r\n".
        if (FOut.endsWith(QLatin1StringView("\r\n")))
            FOut.chop(2);
        return FOut;
    }

private:
    struct TGroup {
        int Uc;     // fallback characters after \uN
        bool Skip;  // inside a destination that holds no document text
    };

    bool inText() const { return FGroups.size() > 1 && !FGroups.back().Skip; }

    // A character of the document: dropped while a \uN fallback is being skipped.
    void put(QChar c)
    {
        if (FFallback > 0) {
            --FFallback;
            return;
        }
        if (inText())
            FOut += c;
    }
    // A line break also ends a pending fallback skip.
    void putBreak()
    {
        FFallback = 0;
        if (inText())
            FOut += QLatin1StringView("\r\n");
    }

    void control()
    {
        ++FPos;  // the backslash
        // A lone backslash at the end stops here, and Read's loop then ends with the text read so
        // far.
        if (FPos >= FIn.size())
            return;
        const QChar n = FIn[FPos];
        if (n == u'\'') {
            // \'hh: a byte of the code page; a cut-off escape is dropped.
            const QStringView hex = QStringView(FIn).mid(FPos + 1, 2);
            // Moves past the quote and the 0 to 2 hex digits present. For a cut-off "\'e" at the
            // end, hex has size 1, FPos moves 2, and ok stays false.
            FPos += 1 + hex.size();
            bool ok = false;
            const int code = hex.size() == 2 ? hex.toInt(&ok, 16) : 0;
            if (ok) {
                // Decodes the single byte as Windows-1252. An empty decode gives U+FFFD.
                const QString ch = DecodeWindows1252(QByteArray(1, char(code)));
                put(ch.isEmpty() ? QChar(0xFFFD) : ch[0]);
            } else if (FFallback > 0) {
                --FFallback;
            }
            return;
        }
        // Any non-letter after the backslash is a one-character control symbol.
        if (!asciiLetter(n)) {
            ++FPos;
            symbol(n);
            return;
        }
        const qsizetype start = FPos;
        // A control word stops after 32 letters. Any letters after that are read back in Read as
        // ordinary text.
        while (FPos < FIn.size() && asciiLetter(FIn[FPos]) && FPos - start < 32)
            ++FPos;
        const QStringView word = QStringView(FIn).mid(start, FPos - start);
        // The parameter: an optional minus and at most 10 digits (bounded, never overflows).
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        // A minus counts as a sign only when a digit follows it.
        if (FPos < FIn.size() && FIn[FPos] == u'-' && FPos + 1 < FIn.size() &&
            FIn[FPos + 1].isDigit()) {
            negative = true;
            ++FPos;
        }
        for (int digits = 0; FPos < FIn.size() && FIn[FPos] >= u'0' && FIn[FPos] <= u'9';
             ++digits, ++FPos) {
            hasParam = true;
            if (digits < 10)
                param = param * 10 + (FIn[FPos].unicode() - u'0');
        }
        if (negative)
            param = -param;
        // One space after a control word is its delimiter and is not text.
        if (FPos < FIn.size() && FIn[FPos] == u' ')
            ++FPos;
        controlWord(word, hasParam, param);
    }

    void symbol(QChar n)
    {
        switch (n.unicode()) {
        case u'\\':
        case u'{':
        case u'}': put(n); break;
        case u'~': put(QChar(0x00A0)); break;
        case u'_': put(QChar(0x2011)); break;
        // "\*" marks the current group as a destination to skip.
        case u'*': FGroups.back().Skip = true; break;
        default:
            // Optional hyphens, formula marks and the like: nothing to show, but one
            // character of a fallback.
            if (FFallback > 0)
                --FFallback;
            break;
        }
    }

    void controlWord(QStringView word, bool hasParam, long long param)
    {
        if (skippedDestination(word)) {
            FGroups.back().Skip = true;
            return;
        }
        // A negative or missing parameter is ignored, and larger values are clamped to 16. The
        // count holds for this group and any group opened inside it.
        if (word == u"uc") {
            if (hasParam && param >= 0)
                FGroups.back().Uc = int(std::min<long long>(param, 16));
            return;
        }
        if (word == u"u") {
            if (FFallback > 0) {
                --FFallback;
                return;
            }
            if (hasParam && param >= -32768 && param <= 65535 && inText())
                FOut += QChar(char16_t(param < 0 ? param + 65536 : param));
            FFallback = FGroups.back().Uc;
            return;
        }
        if (lineEnd(word)) {
            putBreak();
            return;
        }
        // A nonzero result means the word names a character.
        if (const char16_t ch = wordCharacter(word)) {
            put(QChar(ch));
            return;
        }
        // Formatting: counts as one fallback character.
        if (FFallback > 0)
            --FFallback;
    }

    const QString& FIn;
    qsizetype FPos = 0;
    QString FOut;
    std::vector<TGroup> FGroups;
    int FFallback = 0;  // characters of a \uN fallback still to skip
};

}  // namespace

QString RichTextToPlainText(const QString& rtf) { return TRtfReader(rtf).Read(); }
