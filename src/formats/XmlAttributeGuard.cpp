/*
 * Drives the attribute guard's state machine one byte at a time. Feed handles the counting states
 * itself (text, start tags, quoted values), hands the byte after "<!" to StepBang and every other
 * state to StepMarkup. All state lives in members, so a construct split across pieces resumes
 * where the previous Feed stopped.
 */
#include "XmlAttributeGuard.h"

bool TXmlAttributeGuard::Feed(const char* data, qint64 size)
{
    if (FFailed)
        return false;
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        // Lines are counted before the state handling, so Line() names the line of the byte that
        // made Feed fail.
        if (c == '\n')
            ++FLine;
        switch (FState) {
        case sText:
            if (c == '<') {
                FState = sOpen;
                FRun = 0;
            } else if (FMaxRun > 0 && ++FRun > FMaxRun) {
                FFailed = FTextTooLong = true;
                return false;
            }
            break;
        case sTag:
            if (c == '"' || c == '\'') {
                FQuote = c;
                FState = sValue;
                FRun = 0;
            } else if (c == '=') {
                // Each "=" outside a quoted value counts as one attribute; FCount restarts at
                // every start tag.
                if (++FCount > FMax) {
                    FFailed = true;
                    return false;
                }
            } else if (c == '>') {
                FState = sText;
            }
            break;
        case sValue:
            if (c == FQuote) {
                FState = sTag;
            } else if (FMaxRun > 0 && ++FRun > FMaxRun) {
                FFailed = FTextTooLong = true;
                return false;
            }
            break;
        case sBang:
            if (!StepBang(c)) {
                // Stepping back lets the sDecl state read this byte again; undoing the line count
                // keeps a re-read newline from counting twice.
                --i;  // the character belongs to the declaration
                if (c == '\n')
                    --FLine;
            }
            break;
        default: StepMarkup(c); break;
        }
    }
    return true;
}

bool TXmlAttributeGuard::StepBang(char c)
{
    // "<!-" leads to a comment, "<![CDATA[" to a CDATA section,
    // anything else is a declaration.
    static constexpr char kCData[] = "[CDATA[";
    // A dash counts only as the first byte; "<![CDA" followed by an unmatched byte falls into the
    // declaration state.
    if (FMatch == 0 && c == '-') {
        FState = sBangDash;
    } else if (c == kCData[FMatch]) {
        if (++FMatch == 7) {
            FState = sCData;
            FMatch = 0;
        }
    } else {
        FState = sDecl;
        FDeclDepth = 0;
        FQuote = 0;
        return false;
    }
    return true;
}

void TXmlAttributeGuard::StepMarkup(char c)
{
    switch (FState) {
    case sOpen:
        if (c == '!') {
            FState = sBang;
            FMatch = 0;
        } else if (c == '?') {
            FState = sPI;
            FMatch = 0;
        } else if (c == '/') {
            FState = sEndTag;
        } else {
            FState = sTag;
            FCount = 0;
            if (c == '>')
                FState = sText;
        }
        break;
    case sBangDash:
        FState = c == '-' ? sComment : sDecl;
        FMatch = 0;
        break;
    // The count saturates at 2, so extra dashes or brackets before ">" still end the section, as
    // in "--->"; any other byte restarts the match.
    case sComment:
    case sCData:
        // "-->" or "]]>": two of the dashes or brackets, then ">".
        if (c == (FState == sComment ? '-' : ']'))
            FMatch = FMatch < 2 ? FMatch + 1 : 2;
        else if (c == '>' && FMatch == 2)
            FState = sText;
        else
            FMatch = 0;
        break;
    case sDecl:
        // Quoted text and "[...]" blocks, as in a doctype's internal subset, cannot end the
        // declaration with their ">".
        if (FQuote) {
            if (c == FQuote)
                FQuote = 0;
        } else if (c == '"' || c == '\'') {
            FQuote = c;
        } else if (c == '[') {
            ++FDeclDepth;
        } else if (c == ']') {
            if (FDeclDepth > 0)
                --FDeclDepth;
        } else if (c == '>' && FDeclDepth == 0) {
            FState = sText;
        }
        break;
    case sPI:
        if (c == '?')
            FMatch = 1;
        else if (c == '>' && FMatch == 1)
            FState = sText;
        else
            FMatch = 0;
        break;
    case sEndTag:
        if (c == '>')
            FState = sText;
        break;
    default: break;
    }
}
