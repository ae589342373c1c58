// The plain text of rich-text cells: escapes, groups, destinations, Unicode and its
// fallback characters, and text that is not well formed.
#include "cells/RichTextPlain.h"

#include <gtest/gtest.h>

namespace {

// One case: Name labels a failure through SCOPED_TRACE, Rtf is read as Latin-1 so each byte
// becomes one code unit, and Plain is the expected UTF-16 result.
struct TRtfCase {
    const char* Name;
    const char* Rtf;
    const char16_t* Plain;
};

// Converts every input with fromLatin1, so non-ASCII text reaches the converter only through RTF
// escapes. EXPECT_EQ lets the loop go on after a failing case.
void check(const TRtfCase* cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(RichTextToPlainText(QString::fromLatin1(cases[i].Rtf)),
                  QString::fromUtf16(cases[i].Plain));
    }
}

TEST(RichTextPlain, EscapesAndCodePageCharacters)
{
    // A \'hh escape goes through the code page, so 80, 93 and 94 give the euro sign and curly
    // quotes, not C1 control characters. \- gives nothing and \_ gives U+2011. Of the two \par at
    // the end, only the last line end is dropped. In the last case the first space ends \b, the
    // second is kept as text, and \b0 adds nothing.
    const TRtfCase cases[] = {
        {"literal braces and backslash", R"({\rtf1 a\{b\}c\\d})", u"a{b}c\\d"},
        {"code page: Latin-1 range", R"({\rtf1\ansi caf\'e9})", u"caf\u00e9"},
        {"code page: Windows-1252 range", R"({\rtf1\ansi \'80 \'93q\'94})",
         u"\u20ac \u201cq\u201d"},
        {"upper-case hex", R"({\rtf1 \'C9t\'E9})", u"\u00c9t\u00e9"},
        {"symbols", R"({\rtf1 a\~b\_c\-d})", u"a\u00a0b\u2011cd"},
        {"named characters", R"({\rtf1 \lquote x\rquote \emdash \bullet})",
         u"\u2018x\u2019\u2014\u2022"},
        {"line ends and tabs", R"({\rtf1 a\par b\line c\tab d})", u"a\r\nb\r\nc\td"},
        {"one final line end is dropped", R"({\rtf1 a\par\par})", u"a\r\n"},
        {"raw line breaks are not text", "{\\rtf1 a\r\nb\nc}", u"abc"},
        {"delimiter space is eaten, the next one is text", R"({\rtf1 \b  bold\b0})", u" bold"},
    };
    check(cases, std::size(cases));
}

TEST(RichTextPlain, GroupsAndDestinations)
{
    // Font, colour, info, stylesheet and pict groups give no text, and neither does any \* group,
    // even an unknown one with nested groups. Extra closing braces followed by a new group still
    // yield that group's text, but bare text after the closing brace does not.
    const TRtfCase cases[] = {
        {"nested formatting groups", R"({\rtf1 {\b bold} and {\i {\ul deep}}})", u"bold and deep"},
        {"font and colour tables",
         R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}{\f1 Times;}}{\colortbl;\red255\green0\blue0;}\f0 x})",
         u"x"},
        {"starred destinations", R"({\rtf1{\*\generator Writer 1.0;}{\*\unknown {a}b}c})", u"c"},
        {"information and style tables",
         R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}y})", u"y"},
        {"pictures", R"({\rtf1 a{\pict\pngblip 89504e47}b})", u"ab"},
        {"text after the document is not part of it", R"({\rtf1 in} out)", u"in"},
    };
    check(cases, std::size(cases));
}

TEST(RichTextPlain, UnicodeAndItsFallback)
{
    const TRtfCase cases[] = {
        {"one fallback character by default", R"({\rtf1 \u233?t\u233?})", u"\u00e9t\u00e9"},
        {"a code-page escape as the fallback", R"({\rtf1 \u8364\'80 x})", u"\u20ac x"},
        {"negative values count from 65536", R"({\rtf1 \u-4064?})", u"\uf020"},
        {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", u"\U0001F600"},
        {"\\uc0: no fallback", R"({\rtf1\uc0 \u233 e})", u"\u00e9e"},
        {"\\uc2: two fallback characters", R"({\rtf1\uc2 \u8364\'80\'80 x})", u"\u20ac x"},
        {"\\uc2 with a short fallback", R"({\rtf1\uc2 \u233 ee ok})", u"\u00e9 ok"},
        {"\\uc holds for its group only", R"({\rtf1{\uc3 \u233 abc}\u233 de})", u"\u00e9\u00e9e"},
        {"a group's end ends the fallback", R"({\rtf1{\uc4 \u233 a}b})", u"\u00e9b"},
        {"a control word counts as one fallback character", R"({\rtf1 \u233\b x})", u"\u00e9x"},
        {"out of range is dropped", R"({\rtf1 a\u99999999999 ?b})", u"ab"},
    };
    check(cases, std::size(cases));
}

TEST(RichTextPlain, TextThatIsNotWellFormedGivesWhatWasRead)
{
    // Malformed input yields the text read before the fault. Input that does not begin as a group
    // yields nothing.
    const TRtfCase cases[] = {
        {"unclosed group", R"({\rtf1 abc)", u"abc"},
        {"extra closing braces", R"({\rtf1 a}}}{b})", u"ab"},
        {"backslash at the end", "{\\rtf1 a\\", u"a"},
        {"cut-off code-page escape", R"({\rtf1 a\'4)", u"a"},
        {"control word at the end", R"({\rtf1 a\par)", u"a"},
        {"empty", "", u""},
        {"plain text is not a document", "plain", u""},
    };
    check(cases, std::size(cases));
}

}  // namespace
