/*
 * Implements the grid's in-place line editor and its hint window. Typed keys and input-method
 * commits pass the grid's FilterEditorKey, which may reject a character (with a beep) or replace
 * it. After each user edit the text is recapitalised for mixed case; when StepAuto is on, a full
 * editor asks the grid to move on through a queued call, so the grid has the final text first. Key
 * releases report the text and caret to the grid, and losing the focus saves the selection.
 * HintWindowRect and EditHintRect keep hint windows on the monitor, and THintWindow measures its
 * text in ActivateHint and paints it at that size.
 */
#include "QelInplaceEdit.h"

#include "Colors.h"
#include "edit/EditorFilter.h"
#include "GridWidget.h"
#include "QelGrid.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// TQelInplaceEdit

TQelInplaceEdit::TQelInplaceEdit(TGridWidget* host, QWidget* parent)
    : QLineEdit(parent), FHost(host)
{
    // Connected before the host's own textEdited handler, so the grid sees the final text.
    connect(this, &QLineEdit::textEdited, this, [this] { applyMixedCase(); });
    // A full editor steps on by itself with StepAuto, after the text reached the grid.
    connect(this, &QLineEdit::textEdited, this, [this] {
        TQelStringGrid* grid = Grid();
        if (!grid || !grid->Navigation().StepAuto())
            return;
        // A maxLength of 32767 is QLineEdit's default, so it counts as no limit. For example, with
        // maxLength 5 the text "abcde" is full. A masked editor is full once its input is
        // acceptable and the caret stands at the end.
        const bool full =
            (maxLength() > 0 && maxLength() < 32767 && text().size() >= maxLength()) ||
            (!inputMask().isEmpty() && hasAcceptableInput() && cursorPosition() >= text().size());
        if (!full)
            return;
        // The step runs after this signal's other handlers. The QPointer and the visibility check
        // skip it if the editor was deleted or hidden in the meantime.
        QPointer<TQelInplaceEdit> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->isVisible())
                    if (TQelStringGrid* g = self->Grid())
                        g->EditorFull();
            },
            Qt::QueuedConnection);
    });
}

TQelStringGrid* TQelInplaceEdit::Grid() const
{
    // The cast yields null when the host shows a grid of another kind, and every caller then
    // leaves QLineEdit's behaviour unchanged.
    return FHost ? dynamic_cast<TQelStringGrid*>(FHost->Grid()) : nullptr;
}

void TQelInplaceEdit::applyMixedCase()
{
    TQelStringGrid* grid = Grid();
    if (!grid || grid->EditControl() != edMixedCase)
        return;
    const QString mixed = MixedCaseText(text());
    if (mixed == text())
        return;
    // setText moves the caret to the end, so the old position is put back. A programmatic setText
    // does not emit textEdited, so this handler does not run again.
    const int pos = cursorPosition();
    setText(mixed);
    setCursorPosition(pos);
}

void TQelInplaceEdit::keyPressEvent(QKeyEvent* e)
{
    TQelStringGrid* grid = Grid();
    // A plain F2 drops the selection and moves the caret to the end. QLineEdit never sees this
    // key.
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        deselect();
        end(false);
        return;
    }
    const QString typed = e->text();
    // Only a single printable character typed without Ctrl or Alt is filtered. Control characters,
    // DEL, shortcuts, keys with longer text, or no grid go to QLineEdit as they are.
    if (!grid || typed.size() != 1 || typed[0].unicode() < 0x20 || typed[0].unicode() == 0x7F ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The filter sees the selection as start and length; with no selection it is the caret with
    // length 0.
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selLength = hasSelectedText() ? int(selectedText().size()) : 0;
    const QChar c = grid->FilterEditorKey(typed[0], text(), selStart, selLength);
    // A null character means the filter rejected the key: it beeps and the key is swallowed.
    if (c.isNull()) {
        QApplication::beep();
        return;
    }
    if (c == typed[0]) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The filter changed the character (case): type the replacement as a key of its own.
    QKeyEvent replaced(e->type(), e->key(), e->modifiers(), QString(c), e->isAutoRepeat(),
                       ushort(e->count()));
    QLineEdit::keyPressEvent(&replaced);
}

void TQelInplaceEdit::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    if (TQelStringGrid* grid = Grid()) {
        const QRect caret = cursorRect();
        // The caret's top-left is in the editor's own coordinates.
        grid->EditorKeyReleased(text(), cursorPosition(), TPoint{caret.left(), caret.top()});
    }
}

void TQelInplaceEdit::focusOutEvent(QFocusEvent* e)
{
    // The selection is saved before QLineEdit's focus-out handling runs.
    FSavedSelStart = hasSelectedText() ? selectionStart() : cursorPosition();
    FSavedSelLength = hasSelectedText() ? int(selectedText().size()) : 0;
    QLineEdit::focusOutEvent(e);
}

void TQelInplaceEdit::inputMethodEvent(QInputMethodEvent* e)
{
    TQelStringGrid* grid = Grid();
    const QString commit = e->commitString();
    // With no grid, an empty commit or edNormal, the event goes through untouched.
    if (!grid || commit.isEmpty() || grid->EditControl() == edNormal) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // The commit replaces the selection (or goes in at the caret) one character at a time,
    // each judged against the text as it would be by then.
    QString text = this->text();
    int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    int selLength = hasSelectedText() ? int(selectedText().size()) : 0;
    QString accepted;
    // Each accepted character advances the caret and clears the selection for the next check. For
    // example, if the filter rejects the first of a two-character commit and accepts the second,
    // one character is inserted and the beep sounds. Characters below 0x20 are dropped as well.
    for (const QChar ch : commit) {
        const QChar c = grid->FilterEditorKey(ch, text, selStart, selLength);
        if (c.isNull() || c.unicode() < 0x20)
            continue;
        text.replace(selStart, selLength, c);
        ++selStart;
        selLength = 0;
        accepted += c;
    }
    if (accepted.size() != commit.size())
        QApplication::beep();
    // The pre-edit text, its attributes and the replacement range are kept; only the commit string
    // is narrowed.
    QInputMethodEvent filtered(e->preeditString(), e->attributes());
    filtered.setCommitString(accepted, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

// ---------------------------------------------------------------------------
// Hint window

namespace {

// The hint's mark-up as a document laid out within width: line breaks of the cell text
// become <br>; Qt reads the tags case-insensitively (<HR> is a rule).
void richDocument(QTextDocument& doc, const QString& text, const QFont& font, int width)
{
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QString html = text;
    // Only CR-LF pairs become <br>; a lone newline stays HTML white space.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    doc.setHtml(html);
    doc.setTextWidth(width);
}

}  // namespace

QRect HintWindowRect(QPoint topLeft, QSize textSize, bool wideText, const QRect& monitor)
{
    // Example: text 100x14, not wide, gives 116x18. On a monitor at 0,0 that is 1920 wide, right
    // is 1918; a left edge of 1850 would end at 1966, so the window moves to 1802.
    const int w = textSize.width() + (wideText ? 8 : 16);
    const int h = textSize.height() + 4;
    QRect r(topLeft, QSize(w, h));
    if (!monitor.isEmpty()) {
        const int right = monitor.x() + monitor.width() - 2;  // exclusive edge 2 pixels inside
        const int bottom = monitor.y() + monitor.height() - 2;
        if (r.x() + w > right)
            r.moveLeft(std::max(monitor.x(), right - w));
        if (r.y() + h > bottom)
            r.moveTop(std::max(monitor.y(), bottom - h));
    }
    return r;
}

QRect EditHintRect(QPoint caretGlobal, QSize textSize, const QRect& monitor)
{
    // Above the caret's line: the text's height and 8 pixels up from the caret's top.
    QRect r = HintWindowRect(QPoint(caretGlobal.x(), caretGlobal.y() - textSize.height() - 8),
                             textSize, false, monitor);
    // HintWindowRect only moves windows up and left, so a hint pushed above the monitor is moved
    // down to its top here.
    if (!monitor.isEmpty() && r.top() < monitor.top())
        r.moveTop(monitor.top());
    return r;
}

THintWindow::THintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void THintWindow::ActivateHint(QPoint globalTopLeft, const QString& text, TColor color,
                               int maxWidth)
{
    // Text with this prefix is decoded by DecodeWideText and measured and painted as a single
    // line.
    FWide = text.startsWith(QStringLiteral("|\\"));
    FText = FWide ? DecodeWideText(text) : text;
    // Only text that is not wide and holds a '<' or '&' is laid out as rich text.
    FRich = !FWide && (FText.contains(u'<') || FText.contains(u'&'));
    FColor = color;
    const QFontMetrics fm(font());
    if (FWide) {
        FTextSize = QSize(fm.horizontalAdvance(FText), fm.height());
    } else if (FRich) {
        FLayoutWidth = maxWidth > 0 ? std::min(maxWidth, 1008) : 1008;
        QTextDocument doc;
        richDocument(doc, FText, font(), FLayoutWidth);
        // The rich text's size is its ideal width and laid-out height, rounded up.
        FTextSize = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else {
        const int limit = maxWidth > 0 ? std::min(maxWidth, 1008) : 1008;
        // Plain text wraps within the limit; the height of 100000 leaves it effectively unbounded.
        FTextSize = fm.boundingRect(QRect(0, 0, limit, 100000), Qt::TextWordWrap, FText).size();
    }
    QScreen* screen = QGuiApplication::screenAt(globalTopLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The screen under the point is used, falling back to the primary screen; with neither, the
    // empty rect turns off the clamping.
    const QRect monitor = screen ? screen->geometry() : QRect();
    setGeometry(HintWindowRect(globalTopLeft, FTextSize, FWide, monitor));
    show();
    raise();
    update();
}

void THintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    QColor back = ColorToQColor(FColor);
    // A hint colour that gives no valid QColor falls back to the palette's tooltip base.
    if (!back.isValid())
        back = palette().color(QPalette::ToolTipBase);
    p.fillRect(r, back);
    const QColor light = ColorToQColor(cl3DLight);
    const QColor dark = ColorToQColor(cl3DDkShadow);
    p.setPen(light.isValid() ? light : palette().color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark.isValid() ? dark : palette().color(QPalette::Shadow));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(palette().color(QPalette::ToolTipText));
    // The box is 8 pixels taller than the text and 4 taller than the window. For 14-pixel text the
    // window is 18 high, the box is 22 high and its top is -2, so the text sits centred.
    const int h = FTextSize.height() + 8;
    const QRect box(4, (r.height() - h) / 2, r.width() - 8, h);
    if (FRich) {
        QTextDocument doc;
        // The document is laid out again at the measured width so it wraps as it did in
        // ActivateHint; the minimum of 1 avoids a zero width.
        richDocument(doc, FText, font(), std::max(1, FTextSize.width()));
        p.translate(box.left(), box.top() + (box.height() - FTextSize.height()) / 2);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
        doc.documentLayout()->draw(&p, ctx);
        return;
    }
    p.drawText(box, Qt::AlignVCenter | (FWide ? Qt::TextSingleLine : Qt::TextWordWrap), FText);
}
