// A linear scan of raw XML bytes that counts the attributes of each start tag.
//
// QXmlStreamReader compares every attribute of an element with every other one
// (duplicate check) before it reports the element, so one element with a
// hundred thousand attributes costs minutes. The guard looks at the bytes
// before the parser does and stops at the first tag with more attributes than
// allowed. It may be fed in pieces of any size; it knows comments, CDATA
// sections, processing instructions, declarations and quoted values, so that
// none of them can hide a tag or fake one. It may also bound the length of one
// text or attribute value (the parser holds a whole text in memory).
#pragma once

#include <QtGlobal>

class TXmlAttributeGuard {
public:
    // Attributes per element that sheet files get; far more than any of them
    // needs, few enough that the parser's check stays cheap.
    static constexpr int kDefaultMaxAttributes = 1024;

    // maxTextRun: bytes of one text (between tags) or one attribute value; 0
    // for no bound.
    explicit TXmlAttributeGuard(int maxAttributes = kDefaultMaxAttributes, qint64 maxTextRun = 0)
        : FMax(maxAttributes), FMaxRun(maxTextRun)
    {
    }

    // Scans the next piece; false when a tag has too many attributes or a text
    // is too long (then Line() is its 1-based line and TextTooLong() tells
    // which). Once false, stays false.
    bool Feed(const char* data, qint64 size);
    bool Failed() const { return FFailed; }
    bool TextTooLong() const { return FTextTooLong; }
    qint64 Line() const { return FLine; }
    int MaxAttributes() const { return FMax; }
    qint64 MaxTextRun() const { return FMaxRun; }

private:
    enum TState : unsigned char {
        sText,
        sOpen,      // after "<"
        sBang,      // after "<!"
        sBangDash,  // after "<!-"
        sComment,   // inside "<!-- ... -->"
        sCData,     // inside "<![CDATA[ ... ]]>"
        sDecl,      // inside another "<!...>" (a doctype or its declarations)
        sPI,        // inside "<? ... ?>"
        sEndTag,    // inside "</...>"
        sTag,       // inside a start tag, outside values
        sValue      // inside a quoted attribute value
    };

    // One character in the states that count nothing.  StepBang returns false
    // when the character after "<!" starts a declaration and is to be read again.
    bool StepBang(char c);
    void StepMarkup(char c);

    const int FMax;
    const qint64 FMaxRun;
    qint64 FRun = 0;  // bytes of the current text or value
    TState FState = sText;
    char FQuote = 0;     // the quote of the current value (sValue, sDecl)
    int FCount = 0;      // attributes of the current tag
    int FMatch = 0;      // progress through a terminator ("-->", "]]>", "?>") or "[CDATA["
    int FDeclDepth = 0;  // "[" nesting inside a declaration
    qint64 FLine = 1;
    bool FFailed = false;
    bool FTextTooLong = false;
};
