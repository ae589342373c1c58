/*
 * Decides, per editor type, whether a typed character is kept, changed in case or refused, and
 * replays a whole typed string through that filter as an editor would. TypeIntoEditor calls
 * FilterEditorChar with the current text and selection for each character. It then applies the
 * accepted character as an insertion, a replacement or a Backspace, and for edMixedCase it
 * recapitalises the whole text after every change.
 */
#include "edit/EditorFilter.h"

bool IsTextEditorType(TEditorType type)
{
    switch (type) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edCapital:
    case edMixedCase:
    case edPassword:
    case edLowerCase:
    case edUpperCase:
    case edValidChars: return true;
    default: return false;
    }
}

QChar FilterEditorChar(const TEditorFilterContext& context, QChar ch, const QString& text,
                       int selStart, int selLength)
{
    const char16_t c = ch.unicode();
    if (c < 0x20 || c == 0x7F)
        return ch;  // Backspace, Tab, Enter, Escape and the control keys
    // Negative selection values are clamped to zero so that the slicing below stays in range.
    if (selStart < 0)
        selStart = 0;
    if (selLength < 0)
        selLength = 0;
    // A full editor takes nothing more unless a selection is replaced.
    if (context.LengthLimit > 0 && selLength == 0 && text.size() >= context.LengthLimit)
        return QChar();
    // The text as it is without the part the character replaces.
    const QString rest = text.left(selStart) + text.mid(selStart + selLength);
    switch (context.Type) {
    case edNumeric:
        if (ch.isDigit() && c < 0x80)
            return ch;
        // A minus is taken only at the start, and only when the remaining text has none there, so
        // a minus typed over a selected "-" of "-5" still leaves one sign.
        if (ch == u'-' && selStart == 0 && !rest.startsWith(u'-'))
            return ch;
        return QChar();
    case edPositiveNumeric: return ch.isDigit() && c < 0x80 ? ch : QChar();
    case edFloat:
        if (ch.isDigit() && c < 0x80)
            return ch;
        if (ch == u'-')
            return ch;
        // The separator is refused when the text outside the replaced part already holds one:
        // after "1.5" with the caret at the end a second "." is refused, but typed over a selected
        // "." it is taken.
        if (ch == context.DecimalSeparator)
            return rest.contains(context.DecimalSeparator) ? QChar() : ch;
        return QChar();
    case edCapital:
    case edUpperCase: return ch.toUpper();
    case edLowerCase: return ch.toLower();
    case edValidChars: return context.ValidChars.contains(ch) ? ch : QChar();
    default: return ch;
    }
}

QString MixedCaseText(const QString& text)
{
    QString out = text;
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar ch = out[i];
        // Any character that is neither letter nor digit ends a word: "hello world-x" becomes
        // "Hello World-X".
        if (ch.isLetterOrNumber()) {
            if (wordStart)
                out[i] = ch.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out;
}

QString TypeIntoEditor(const TEditorFilterContext& context, const QString& text,
                       const QString& typed, bool selectAll)
{
    QString out = text;
    int selStart = selectAll ? 0 : int(out.size());
    int selLength = selectAll ? int(out.size()) : 0;
    for (const QChar ch : typed) {
        const QChar c = FilterEditorChar(context, ch, out, selStart, selLength);
        if (c.isNull())
            continue;
        if (c == QChar(0x08)) {
            if (selLength > 0) {
                out.remove(selStart, selLength);
            } else if (selStart > 0) {
                out.remove(selStart - 1, 1);
                --selStart;
            }
        } else if (c.unicode() >= 0x20) {
            out.replace(selStart, selLength, c);
            ++selStart;
        } else {
            continue;
        }
        selLength = 0;
        if (context.Type == edMixedCase)
            out = MixedCaseText(out);
    }
    return out;
}
