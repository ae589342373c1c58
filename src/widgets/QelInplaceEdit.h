// The in-place text editor of TQelStringGrid and the grid's hint window.
//
// TQelInplaceEdit is the one-line editor TQelGridWidget hands to TGridWidget: a QLineEdit
// that filters typed characters by the cell's editor type (digits only, upper case, ...),
// keeps mixed-case words capitalised, tells the grid about key releases (for formula
// hints) and takes F2 as "caret to the end". Everything else (caret, selection, input
// methods, input masks, undo) is QLineEdit's own.
//
// THintWindow shows a cell hint: filled with the hint colour, a one-pixel 3-D frame, the
// text inset 4 pixels, kept inside the monitor (HintWindowRect).
#pragma once

#include "Types.h"

#include <QLineEdit>
#include <QRect>
#include <QWidget>

class TGridWidget;
class TQelStringGrid;

class TQelInplaceEdit : public QLineEdit {
public:
    TQelInplaceEdit(TGridWidget* host, QWidget* parent);

    // The grid the editor works for (null when the host shows another kind of grid).
    TQelStringGrid* Grid() const;
    // The caret and selection as they were when the editor last lost the focus (a line
    // edit drops its selection then; a click into the grid still needs it).
    int SavedSelStart() const { return FSavedSelStart; }
    int SavedSelLength() const { return FSavedSelLength; }
    void SetSavedSelection(int start, int length)
    {
        FSavedSelStart = start;
        FSavedSelLength = length;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // Text committed by an input method passes the same character filter as typed keys.
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void applyMixedCase();

    TGridWidget* FHost;
    int FSavedSelStart = 0;
    int FSavedSelLength = 0;
};

// Where a hint window of the given text size goes: its top-left at topLeft, text width + 16
// (+ 8 for wide-encoded text) by text height + 4, moved left and up where it would leave
// the monitor so that it ends 2 pixels inside.
QRect HintWindowRect(QPoint topLeft, QSize textSize, bool wideText, const QRect& monitor);

// Where the formula hint goes: its bottom 4 pixels above the top of the caret's character
// (caretGlobal), kept inside the monitor on every side.
QRect EditHintRect(QPoint caretGlobal, QSize textSize, const QRect& monitor);

// Mark-up text (<b>, <i>, <HR>, <BR>, character entities, ...) is laid out as rich text;
// other text as plain text.
class THintWindow : public QWidget {
public:
    explicit THintWindow(QWidget* parent = nullptr);

    // Lays the text out (at most maxWidth pixels wide, 0: 1008) and shows the window at the
    // global point, kept on its monitor, without taking the focus.
    void ActivateHint(QPoint globalTopLeft, const QString& text, TColor color, int maxWidth = 0);
    const QString& Text() const { return FText; }
    QSize TextSize() const { return FTextSize; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString FText;
    QSize FTextSize;
    TColor FColor = clInfoBk;
    bool FWide = false;
    bool FRich = false;
    int FLayoutWidth = 0;
};
