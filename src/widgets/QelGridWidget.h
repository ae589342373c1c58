/// @file
/// TQelGridWidget: TGridWidget for TQelStringGrid and its descendants.
///
/// It adds what the grid component asks of its window beyond the plain control: the
/// TQelInplaceEdit text editor with the cell's edit mask, the caret placed at the clicked
/// character when a click opens the editor, the special editors of the editor types that are
/// not plain text (spin boxes, combo boxes, date and time editors) committed through the
/// grid's validation like typed text, the editor's focus reported to the grid, the
/// grid's own hint window in its hint colour, and a balloon window for a cell's titled
/// balloon.
#pragma once

#include "BaseGrid.h"
#include "GridWidget.h"
#include "QelEditorHost.h"

#include <QPointer>

class QComboBox;
class QAbstractSpinBox;
class THintWindow;
class TBalloonWindow;
class TQelStringGrid;

/// The window of a TQelStringGrid (see the file comment).
class TQelGridWidget : public TGridWidget, public IQelEditorHost {
public:
    /// A window showing `grid` (not owned; may be null).
    explicit TQelGridWidget(TQelStringGrid* grid = nullptr, QWidget* parent = nullptr);
    ~TQelGridWidget() override;

    /// The grid shown, or nullptr.
    TQelStringGrid* QelGrid() const;
    /// The editor on screen: the special one while it is open, else TGridWidget::Editor().
    QWidget* ActiveEditor() const;
    /// The special editor while one is open (QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit,
    /// QTimeEdit, QDateTimeEdit), else null.
    QWidget* SpecialEditor() const { return FSpecial; }
    /// The grid's hint window (null until one was shown).
    THintWindow* HintWindow() const { return FHintWindow; }
    /// The window of a cell's titled balloon (null until one was shown).
    TBalloonWindow* BalloonWindow() const { return FBalloonWindow; }

    /// The editor types that get a special control here; the others use the text editor.
    static bool HasSpecialEditor(TEditorType type);

    // ---- IGridHost ----
    /// While an editor is open the focus goes to it.
    void SetFocus() override;
    void ShowEditor(const TRect& bounds, const TInplaceEditorSpec& spec,
                    const QString& text) override;
    void MoveEditor(const TRect& bounds) override;
    void HideEditor() override;
    QString EditorText() const override;
    /// Sets EditorText().
    void SetEditorText(const QString& text) override;
    void EditorTypeChar(QChar ch) override;
    void ShowHint(const QString& text, TPoint pos) override;
    void HideHint() override;
    /// While clicks add cell names to a formula (the cell selector) the pointer says so.
    void SetCursor(TGridCursor cursor) override;

    // ---- IQelEditorHost: the editor's caret and the formula hint beside it ----
    int EditorSelStart() const override;
    /// See EditorSelStart().
    int EditorSelLength() const override;
    void SetEditorSelection(int start, int length) override;
    void ShowEditHint(const QString& text, TPoint caretPoint, int maxWidth, TColor color) override;
    /// Hides the formula hint.
    void HideEditHint() override;
    /// The window of the formula hint (null until one was shown).
    THintWindow* EditHintWindow() const { return FEditHintWindow; }

protected:
    QLineEdit* CreateLineEdit(QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Input methods (compose keys, dead keys, CJK) on the grid itself: text they commit
    // types into the cell as keys would; a composition opens the editor and goes on there.
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    QWidget* makeSpecial(TEditorType type);
    void setSpecialText(const QString& text);
    QString specialText() const;
    void specialChanged();
    bool specialKey(QKeyEvent* e);
    void focusMoved(QWidget* old, QWidget* now);
    bool isSpecialPart(QObject* o) const;

    QWidget* FSpecial = nullptr;  // owned by the viewport; deleted when the type changes
    TEditorType FSpecialType = edNone;
    bool FSettingSpecial = false;
    // The cell's text as the special editor opened on it, given back until the user changes
    // the control (a text the control cannot show is not replaced by its default).
    QString FSpecialOriginal;
    bool FSpecialTouched = false;
    THintWindow* FHintWindow = nullptr;
    TBalloonWindow* FBalloonWindow = nullptr;
    THintWindow* FEditHintWindow = nullptr;
    QMetaObject::Connection FFocusConnection;
};
