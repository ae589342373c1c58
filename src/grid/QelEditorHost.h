/// @file
/// IQelEditorHost: what TQelStringGrid asks of the window that shows its in-place editor
/// beyond the plain editor protocol of IGridHost: the editor's caret and selection, and the
/// formula entry hint shown beside the caret.
///
/// The widget that hosts the editor registers itself with TQelStringGrid::SetEditorHost. A
/// grid without one keeps the caret and selection of its emulated editor itself (caret at
/// the end of the text unless set) and shows no hint window.
#pragma once

#include "Types.h"

#include <QString>

/// What TQelStringGrid asks of the window that shows its in-place editor (see the file
/// comment).
class IQelEditorHost {
public:
    virtual ~IQelEditorHost() = default;
    /// Caret index and the length of the selection that starts there (0: none).
    virtual int EditorSelStart() const = 0;
    /// The length of the selection that starts at the caret (see EditorSelStart()).
    virtual int EditorSelLength() const = 0;
    /// Selects length characters from start and puts the caret after them (length 0: the
    /// caret at start).
    virtual void SetEditorSelection(int start, int length) = 0;
    /// Shows the rich hint text (`<b>`, `<i>`, `<HR>`, character entities) in the grid's hint
    /// window above the caret: caretPoint is the top-left of the character before the caret
    /// in the editor's client coordinates; the text is laid out at most maxWidth pixels wide.
    virtual void ShowEditHint(const QString& text, TPoint caretPoint, int maxWidth,
                              TColor color) = 0;
    /// Hides the formula hint (see ShowEditHint()).
    virtual void HideEditHint() = 0;
    /// The host forgets the grid (it is being destroyed).
    virtual void EditorHostDetached() {}
};
