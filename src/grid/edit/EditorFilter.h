/// @file
/// The character filters of the in-place text editor, one per editor type, as plain
/// functions: the editor asks them for every typed character, tests call them directly.
#pragma once

#include "BaseGrid.h"

#include <QChar>
#include <QString>

/// What the filters need to know: the editor type, the separators and the limits.
struct TEditorFilterContext {
    /// The editor type of the cell, which picks the filter.
    TEditorType Type = edNormal;
    /// The decimal separator that numeric editors accept.
    QChar DecimalSeparator = u'.';
    /// The thousands separator that numeric editors accept.
    QChar ThousandSeparator = u',';
    /// edValidChars: the characters accepted.
    QString ValidChars;
    /// Maximum text length; 0 for none.
    int LengthLimit = 0;
};

/// True for the editor types that the plain text editor serves (the others open a special
/// control, or none for edNone).
bool IsTextEditorType(TEditorType type);

/// The character to insert for ch typed into text with selLength characters selected
/// from selStart (a caret when selLength is 0): ch itself, a case-changed ch, or a
/// null QChar when the character is refused. Backspace, Tab, Enter, Escape and the other
/// control characters always pass.
QChar FilterEditorChar(const TEditorFilterContext& context, QChar ch, const QString& text,
                       int selStart, int selLength);

/// edMixedCase: every word begins with a capital letter, the rest of it is left alone.
QString MixedCaseText(const QString& text);

/// Types the characters of typed into an editor that holds text with the caret at its end
/// (all text selected when selectAll), through the filter, as a person at the keyboard
/// would; Backspace deletes. Returns the text the editor ends with.
QString TypeIntoEditor(const TEditorFilterContext& context, const QString& text,
                       const QString& typed, bool selectAll = false);
