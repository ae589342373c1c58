// A linear scan of raw XML bytes that counts the attributes of each start tag.
//
// QXmlStreamReader compares every attribute of an element with every other one
// (duplicate check) before it reports the element, so one element with a
// hundred thousand attributes costs minutes. The guard looks at the bytes
// before the parser does and stops at the first tag with more attributes than
// allowed. It may be fed in pieces of any size; it knows comments, CDATA
// sections, processing instructions, declarations and quoted values, so that
// none of them can hide a tag or fake one.
#pragma once

#include <QtGlobal>

class TXmlAttributeGuard {
public:
    // Attributes per element that sheet files get; far more than any of them
    // needs, few enough that the parser's check stays cheap.
    static constexpr int kDefaultMaxAttributes = 1024;

    explicit TXmlAttributeGuard(int maxAttributes = kDefaultMaxAttributes) : FMax(maxAttributes) {}

    // Scans the next piece; false when a tag has too many attributes (then
    // Line() is its 1-based line). Once false, stays false.
    bool Feed(const char* data, qint64 size);
    bool Failed() const { return FFailed; }
    qint64 Line() const { return FLine; }
    int MaxAttributes() const { return FMax; }

private:
    enum TState : unsigned char {
        sText,
        sOpen,        // after "<"
        sBang,        // after "<!"
        sBangDash,    // after "<!-"
        sComment,     // inside "<!-- ... -->"
        sCData,       // inside "<![CDATA[ ... ]]>"
        sDecl,        // inside another "<!...>" (a doctype or its declarations)
        sPI,          // inside "<? ... ?>"
        sEndTag,      // inside "</...>"
        sTag,         // inside a start tag, outside values
        sValue        // inside a quoted attribute value
    };

    const int FMax;
    TState FState = sText;
    char FQuote = 0;        // the quote of the current value (sValue, sDecl)
    int FCount = 0;         // attributes of the current tag
    int FMatch = 0;         // progress through a terminator ("-->", "]]>", "?>") or "[CDATA["
    int FDeclDepth = 0;     // "[" nesting inside a declaration
    qint64 FLine = 1;
    bool FFailed = false;
};
