/*
 * Extends the grid window for a TQelStringGrid with a second kind of in-place editor: for spin,
 * combo, date and time editor kinds, ShowEditor puts a Qt control (FSpecial) on the viewport
 * instead of the base text editor, and the IGridHost editor methods route to whichever one is
 * visible. setSpecialText parses the cell text into the control and remembers it, and specialText
 * returns that text unchanged until the user changes the value. Key presses on the control pass
 * through eventFilter, which sends Enter, Escape and Tab to the grid, and the application's focus
 * signal reports when the focus leaves the control. The file also routes input-method composition
 * to the editor, shows balloons and hint windows, places the formula hint at the editor's caret
 * and reads or sets the editor's selection.
 */
#include "QelGridWidget.h"

#include "BalloonWindow.h"
#include "DateUtils.h"
#include "QelGrid.h"
#include "QelInplaceEdit.h"
#include "SysUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTextDocument>
#include <QTimeEdit>

#include <cmath>

namespace {

// The day number from EncodeDate plus the time of day as a fraction of 86,400,000 ms; 12:00 adds
// 0.5.
TDateTime toDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return EncodeDate(d.year(), d.month(), d.day()) + (t.msecsSinceStartOfDay() / 86400000.0);
}

// An undecodable value falls back to today at midnight.
QDateTime fromDateTime(TDateTime v)
{
    int y = 0, m = 0, d = 0;
    if (!TryDecodeDate(v, y, m, d))
        return QDateTime(QDate::currentDate(), QTime(0, 0));
    // floor keeps the fraction in [0, 1) for negative values too; the % 86400000 turns a fraction
    // that rounds to a whole day, such as 0.999999999, into midnight of the same date.
    const double frac = v - std::floor(v);
    return QDateTime(QDate(y, m, d), QTime::fromMSecsSinceStartOfDay(
                                         int(std::lround(frac * 86400000.0)) % 86400000));
}

}  // namespace

// The connection is kept so the destructor can break it first.
TQelGridWidget::TQelGridWidget(TQelStringGrid* grid, QWidget* parent) : TGridWidget(grid, parent)
{
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { focusMoved(old, now); });
    // Lets input-method events reach this widget while no editor is open (see inputMethodEvent).
    setAttribute(Qt::WA_InputMethodEnabled);
}

TQelGridWidget::~TQelGridWidget()
{
    // Disconnected first so a focus change during teardown cannot run focusMoved on a
    // half-destroyed widget.
    disconnect(FFocusConnection);
    // The hint windows are made without a parent, so they are deleted here; the balloon window is
    // a child of this widget.
    delete FHintWindow;
    delete FEditHintWindow;
}

// Null when there is no grid or it is not a TQelStringGrid; most methods below then fall back to
// the base behaviour.
TQelStringGrid* TQelGridWidget::QelGrid() const { return dynamic_cast<TQelStringGrid*>(Grid()); }

// The visible special control comes first, else the base editor, which may be null.
QWidget* TQelGridWidget::ActiveEditor() const
{
    if (FSpecial && FSpecial->isVisible())
        return FSpecial;
    return Editor();
}

// The selection methods below depend on this type to read the saved selection while the edit is
// unfocused.
QLineEdit* TQelGridWidget::CreateLineEdit(QWidget* parent)
{
    return new TQelInplaceEdit(this, parent);
}

// The editor kinds that get a Qt control; every other kind uses the base text editor.
bool TQelGridWidget::HasSpecialEditor(TEditorType type)
{
    switch (type) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edComboEdit:
    case edComboList:
    case edDateEdit:
    case edDateEditUpDown:
    case edDateSpinEdit:
    case edTimeEdit:
    case edTimeSpinEdit:
    case edTimePickerDropDown:
    case edDateTimeEdit: return true;
    default: return false;
    }
}

// Walks the parent chain, so inner children of the control, such as a combo's line edit, also
// count; a null object gives false.
bool TQelGridWidget::isSpecialPart(QObject* o) const
{
    for (QObject* p = o; p; p = p->parent())
        if (p == FSpecial)
            return FSpecial != nullptr;
    return false;
}

// Each control is a child of the viewport and has its value signal wired to specialChanged. Any
// kind not listed falls to the QDateEdit branch, and only edDateEdit gets a calendar popup there.
QWidget* TQelGridWidget::makeSpecial(TEditorType type)
{
    QWidget* w = nullptr;
    switch (type) {
    case edSpinEdit: {
        auto* s = new QSpinBox(viewport());
        connect(s, &QSpinBox::valueChanged, this, [this] { specialChanged(); });
        w = s;
        break;
    }
    case edFloatSpinEdit: {
        auto* s = new QDoubleSpinBox(viewport());
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { specialChanged(); });
        w = s;
        break;
    }
    case edComboEdit:
    case edComboList: {
        auto* c = new QComboBox(viewport());
        // edComboList is not editable, so its text stays one of the items.
        c->setEditable(type == edComboEdit);
        connect(c, &QComboBox::currentTextChanged, this, [this] { specialChanged(); });
        // The editable combo's line edit receives key presses itself, so it needs the filter as
        // well as the combo.
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
        w = c;
        break;
    }
    case edTimeEdit:
    case edTimeSpinEdit:
    case edTimePickerDropDown: {
        auto* t = new QTimeEdit(viewport());
        connect(t, &QDateTimeEdit::dateTimeChanged, this, [this] { specialChanged(); });
        w = t;
        break;
    }
    case edDateTimeEdit: {
        auto* t = new QDateTimeEdit(viewport());
        t->setCalendarPopup(true);
        connect(t, &QDateTimeEdit::dateTimeChanged, this, [this] { specialChanged(); });
        w = t;
        break;
    }
    default: {  // the date editors
        auto* d = new QDateEdit(viewport());
        d->setCalendarPopup(type == edDateEdit);
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] { specialChanged(); });
        w = d;
        break;
    }
    }
    w->installEventFilter(this);
    return w;
}

void TQelGridWidget::ShowEditor(const TRect& bounds, const TInplaceEditorSpec& spec,
                                const QString& text)
{
    TQelStringGrid* grid = QelGrid();
    const TEditorType type = TEditorType(spec.Kind);
    // The focus is sampled first so the control takes the focus only if the grid or its editor had
    // it.
    if (grid && HasSpecialEditor(type)) {
        const bool hadFocus = Focused();
        if (Editor())
            TGridWidget::HideEditor();
        // A control of another kind is replaced; deleteLater lets any event still being delivered
        // to it finish first.
        if (FSpecial && FSpecialType != type) {
            FSpecial->hide();
            FSpecial->deleteLater();
            FSpecial = nullptr;
        }
        if (!FSpecial) {
            FSpecial = makeSpecial(type);
            FSpecialType = type;
        }
        // Blocks specialChanged while range, items and text are set, so the setup does not mark
        // the value as changed by the user.
        FSettingSpecial = true;
        if (auto* s = qobject_cast<QSpinBox*>(FSpecial)) {
            // Ceil and floor keep the integer range inside the grid's bounds (0.5..9.7 gives
            // 1..9), and a step below 1, such as 0.5, becomes 1.
            s->setRange(int(std::ceil(grid->SpinMin())), int(std::floor(grid->SpinMax())));
            s->setSingleStep(std::max(1, int(grid->SpinStep())));
        } else if (auto* s = qobject_cast<QDoubleSpinBox*>(FSpecial)) {
            s->setRange(grid->SpinMin(), grid->SpinMax());
            s->setSingleStep(grid->SpinStep());
        } else if (auto* c = qobject_cast<QComboBox*>(FSpecial)) {
            c->clear();
            c->addItems(grid->ComboItems());
        }
        setSpecialText(text);
        FSettingSpecial = false;
        FSpecial->setFont(grid->Font().ToQFont());
        // One pixel narrower and shorter than the cell bounds, never below zero; a 100 x 20 cell
        // gives 99 x 19.
        FSpecial->setGeometry(bounds.Left, bounds.Top, std::max(0, bounds.Width() - 1),
                              std::max(0, bounds.Height() - 1));
        FSpecial->show();
        FSpecial->raise();
        if (hadFocus)
            FSpecial->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A hidden special control is kept for reuse by the next editor of the same kind.
    if (FSpecial)
        FSpecial->hide();
    TGridWidget::ShowEditor(bounds, spec, text);
    auto* edit = qobject_cast<QLineEdit*>(Editor());
    if (grid && edit) {
        const QString mask = grid->GetEditMask(grid->Col(), grid->Row());
        // Only a changed mask is applied, because setting a mask reformats the line edit's
        // contents, so text and selection are set again. The blocker keeps those changes from
        // reaching the grid as edits.
        if (mask != edit->inputMask()) {
            FSettingSpecial = true;
            const QSignalBlocker block(edit);
            edit->setInputMask(mask);
            edit->setText(text);
            if (spec.SelectAll)
                edit->selectAll();
            else
                edit->end(false);
            FSettingSpecial = false;
        }
    }
}

void TQelGridWidget::SetFocus()
{
    // The focus goes to the visible editor, special or text, so typing continues there.
    if (QWidget* editor = ActiveEditor(); editor && editor->isVisible()) {
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    TGridWidget::SetFocus();
}

void TQelGridWidget::MoveEditor(const TRect& bounds)
{
    // Uses the same one-pixel shrink as ShowEditor so the control keeps its size relative to the
    // cell.
    if (FSpecial && FSpecial->isVisible()) {
        FSpecial->setGeometry(bounds.Left, bounds.Top, std::max(0, bounds.Width() - 1),
                              std::max(0, bounds.Height() - 1));
        return;
    }
    TGridWidget::MoveEditor(bounds);
}

void TQelGridWidget::HideEditor()
{
    if (FSpecial && FSpecial->isVisible()) {
        // The focus moves to the grid before the hide, or Qt would pass it to some other widget.
        // As a result, focusMoved sees the focus arrive at this widget and reports no editor exit.
        if (isSpecialPart(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason);
        FSpecial->hide();
        return;
    }
    TGridWidget::HideEditor();
}

QString TQelGridWidget::EditorText() const
{
    if (FSpecial && FSpecial->isVisible())
        return specialText();
    return TGridWidget::EditorText();
}

void TQelGridWidget::SetEditorText(const QString& text)
{
    // Setting the text also resets the remembered original and the touched flag.
    if (FSpecial && FSpecial->isVisible()) {
        FSettingSpecial = true;
        setSpecialText(text);
        FSettingSpecial = false;
        return;
    }
    TGridWidget::SetEditorText(text);
}

void TQelGridWidget::EditorTypeChar(QChar ch)
{
    if (FSpecial && FSpecial->isVisible()) {
        // A character that opened a combo or spin editor starts its text.
        QPointer<QWidget> target = FSpecial;
        // Queued so it runs from the event loop after the current event. The QPointer and checks
        // drop it if the control was deleted, replaced or hidden, or the grid removed. The grid
        // sees the character first and may consume it. A non-editable combo takes nothing, while
        // date and time edits get it as a key press.
        QMetaObject::invokeMethod(
            this,
            [this, target, ch] {
                if (!target || target != FSpecial || !FSpecial->isVisible() || !Grid())
                    return;
                QChar c = ch;
                if (Grid()->EditorKeyPress(c) || c.isNull() || !c.isPrint())
                    return;
                if (auto* combo = qobject_cast<QComboBox*>(FSpecial); combo && combo->lineEdit())
                    combo->lineEdit()->setText(QString(c));
                else if (auto* spin = qobject_cast<QAbstractSpinBox*>(FSpecial))
                    QApplication::postEvent(
                        spin, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
            },
            Qt::QueuedConnection);
        return;
    }
    TGridWidget::EditorTypeChar(ch);
}

void TQelGridWidget::setSpecialText(const QString& text)
{
    // specialText returns this exact text until a user change sets FSpecialTouched.
    FSpecialOriginal = text;
    FSpecialTouched = false;
    // Parse failures give a default: the spin minimum, an editable combo showing the raw text, a
    // list combo with no selection, midnight, or today.
    if (auto* s = qobject_cast<QSpinBox*>(FSpecial)) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        s->setValue(ok ? v : s->minimum());
    } else if (auto* s = qobject_cast<QDoubleSpinBox*>(FSpecial)) {
        double v = 0;
        s->setValue(TryStrToFloat(text.trimmed(), v) ? v : s->minimum());
    } else if (auto* c = qobject_cast<QComboBox*>(FSpecial)) {
        const int i = c->findText(text);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(-1);
    } else if (auto* t = qobject_cast<QTimeEdit*>(FSpecial)) {
        TDateTime v = 0;
        t->setTime(TryStrToTime(text, v) ? fromDateTime(v).time() : QTime(0, 0));
    } else if (auto* d = qobject_cast<QDateEdit*>(FSpecial)) {
        TDateTime v = 0;
        d->setDate(TryStrToDate(text, v) ? fromDateTime(v).date() : QDate::currentDate());
    } else if (auto* dt = qobject_cast<QDateTimeEdit*>(FSpecial)) {
        TDateTime v = 0;
        dt->setDateTime(TryStrToDateTime(text, v) ? fromDateTime(v)
                                                  : QDateTime(QDate::currentDate(), QTime(0, 0)));
    }
}

QString TQelGridWidget::specialText() const
{
    // An untouched editor gives back the cell text verbatim; a spin box opened on "007" returns
    // "007", not "7".
    if (!FSpecialTouched)
        return FSpecialOriginal;
    if (auto* s = qobject_cast<QSpinBox*>(FSpecial))
        return QString::number(s->value());
    if (auto* s = qobject_cast<QDoubleSpinBox*>(FSpecial))
        return FloatToStr(s->value());
    if (auto* c = qobject_cast<QComboBox*>(FSpecial))
        return c->currentText();
    // The time becomes a day fraction for TimeToStr; 06:00 gives 0.25.
    if (auto* t = qobject_cast<QTimeEdit*>(FSpecial))
        return TimeToStr(t->time().msecsSinceStartOfDay() / 86400000.0);
    if (auto* d = qobject_cast<QDateEdit*>(FSpecial))
        return DateToStr(toDateTime(QDateTime(d->date(), QTime(0, 0))));
    if (auto* t = qobject_cast<QDateTimeEdit*>(FSpecial))
        return DateTimeToStr(toDateTime(t->dateTime()));
    return QString();
}

void TQelGridWidget::specialChanged()
{
    // Ignores programmatic changes and signals from a hidden control; the first user change makes
    // specialText read the control from then on.
    if (FSettingSpecial || !Grid() || !FSpecial || !FSpecial->isVisible())
        return;
    FSpecialTouched = true;
    Grid()->EditorTextChanged(specialText());
}

bool TQelGridWidget::specialKey(QKeyEvent* e)
{
    // Enter, Escape and Tab end the special editor through the grid as in the text editor;
    // the control keeps its own keys (arrows step, the combo opens its list).
    TCustomGrid* grid = Grid();
    if (!grid)
        return false;
    const int k = e->key();
    // Any other key returns false and stays with the control.
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Escape && k != Qt::Key_Tab &&
        k != Qt::Key_Backtab)
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(FSpecial);
        combo && combo->view() && combo->view()->isVisible())
        return false;  // the open list takes Enter and Escape
    TKey key = KeyToVirtualKey(k, e->modifiers());
    const QString text = specialText();
    // The grid's key-down handler comes first; a true result means it handled the key, which is
    // then swallowed.
    if (grid->EditorKeyDown(key, ShiftStateOf(e->modifiers()), 0, 0, int(text.size())))
        return true;
    if (key == VK_TAB && !grid->WantsTab()) {
        // Backtab or Shift+Tab moves backwards.
        MoveFocusOn(k == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // Whatever remains goes to the grid's key-press entry as a character: Escape as 0x1B, Tab or
    // Backtab as a tab, Enter as a carriage return.
    QChar c = k == Qt::Key_Escape                          ? QChar(0x1B)
              : (k == Qt::Key_Tab || k == Qt::Key_Backtab) ? QChar(u'\t')
                                                           : QChar(u'\r');
    grid->EditorKeyPress(c);
    return true;
}

bool TQelGridWidget::eventFilter(QObject* watched, QEvent* e)
{
    // Only key presses from the control or its children are taken here; every other event goes to
    // the base filter.
    if (e->type() == QEvent::KeyPress && FSpecial && isSpecialPart(watched))
        return specialKey(static_cast<QKeyEvent*>(e));
    return TGridWidget::eventFilter(watched, e);
}

void TQelGridWidget::focusMoved(QWidget* old, QWidget* now)
{
    TQelStringGrid* grid = QelGrid();
    if (!grid)
        return;
    QWidget* text = Editor();
    auto inEditor = [&](QWidget* w) {
        return w && ((text && (w == text || text->isAncestorOf(w))) || isSpecialPart(w));
    };
    // Updated on every focus change in the application, for both editors.
    grid->SetEditorFocused(inEditor(now));
    // The text editor's exit is the base widget's; the special editor's is reported here.
    if (old && isSpecialPart(old) && now != this && !isSpecialPart(now) && FSpecial->isVisible())
        grid->EditorExit();
}

void TQelGridWidget::mousePressEvent(QMouseEvent* e)
{
    // Sampled before the base handler, which may open the editor on this click.
    const bool wasOpen = ActiveEditor() != nullptr;
    // A click closes a balloon.
    if (FBalloonWindow)
        FBalloonWindow->hide();
    TGridWidget::mousePressEvent(e);
    // A click that opened the text editor puts the caret at the clicked character.
    auto* edit = qobject_cast<QLineEdit*>(Editor());
    // Only a left click that opened the line edit moves its caret. deselect drops a select-all
    // from ShowEditor, and the click point is mapped from viewport coordinates into the edit.
    if (!wasOpen && edit && edit->isVisible() && e->button() == Qt::LeftButton) {
        const QPoint p = edit->mapFrom(viewport(), e->position().toPoint());
        edit->deselect();
        edit->setCursorPosition(edit->cursorPositionAt(p));
    }
}

void TQelGridWidget::inputMethodEvent(QInputMethodEvent* e)
{
    TQelStringGrid* grid = QelGrid();
    QWidget* editor = ActiveEditor();
    // With an editor open, composition goes to it; with no grid and no editor, the base class
    // handles it.
    if (!grid || (editor && editor->isVisible())) {
        if (editor && editor->isVisible())
            QApplication::sendEvent(editor, e);
        else
            TGridWidget::inputMethodEvent(e);
        return;
    }
    if (!e->preeditString().isEmpty()) {
        // A composition begins: the editor opens on the cell (text selected, so the result
        // types over it) and takes the composition from here on.
        if (grid->IsEditable(grid->Col(), grid->Row()))
            grid->ShowInplaceEdit();
        if (QWidget* ed = ActiveEditor(); ed && ed->isVisible()) {
            QApplication::sendEvent(ed, e);
            e->accept();
            return;
        }
    }
    // Committed text is typed on the grid character by character.
    for (const QChar ch : e->commitString())
        grid->CharTyped(ch);
    e->accept();
}

QVariant TQelGridWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // A visible editor answers, so the composition window follows its caret.
    if (QWidget* editor = ActiveEditor(); editor && editor->isVisible())
        return editor->inputMethodQuery(query);
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        // The composition window goes next to the current cell.
        if (TCustomGrid* grid = Grid()) {
            const TRect r = grid->CellRect(grid->Col(), grid->Row());
            const QPoint topLeft = viewport()->mapTo(this, QPoint(r.Left, r.Top));
            // The cell rect is mapped from the viewport to this widget and made at least 1 x 1.
            return QRect(topLeft, QSize(std::max(1, r.Width()), std::max(1, r.Height())));
        }
    }
    if (query == Qt::ImEnabled)
        return true;
    return TGridWidget::inputMethodQuery(query);
}

void TQelGridWidget::ShowHint(const QString& text, TPoint pos)
{
    TQelStringGrid* grid = QelGrid();
    if (!grid) {
        TGridWidget::ShowHint(text, pos);
        return;
    }
    // A cell's titled balloon shows in a balloon window, which stays until clicked or its
    // time is up.
    QString title, body;
    TBalloonIcon icon = biNone;
    // Only text that equals exactly the grid's balloon title, a newline and the body counts; for
    // title "Total" and body "Sum" that is "Total\nSum". The other hint kinds are hidden first so
    // one hint shows at a time.
    if (grid->HintBalloon(title, body, icon) && text == title + QStringLiteral("\n") + body) {
        if (FHintWindow)
            FHintWindow->hide();
        TGridWidget::HideHint();
        if (!FBalloonWindow)
            FBalloonWindow = new TBalloonWindow(this);
        FBalloonWindow->setFont(font());
        FBalloonWindow->ShowBalloon(viewport()->mapToGlobal(QPoint(pos.X, pos.Y)), title, body,
                                    icon, grid->Balloon());
        return;
    }
    if (FBalloonWindow)
        FBalloonWindow->hide();
    const bool markup = IsWideText(text) || GetTextKind(text, true) == ckHTML;
    if (markup && !grid->HintUsesInternalWindow(text)) {
        // The platform's tool tip shows the text as it is, tags and all.
        if (FHintWindow)
            FHintWindow->hide();
        const QString plain = IsWideText(text) ? DecodeWideText(text) : text;
        // convertFromPlainText escapes the text, so the tool tip shows any tags literally.
        TGridWidget::ShowHint(Qt::convertFromPlainText(plain, Qt::WhiteSpaceNormal), pos);
        return;
    }
    // Otherwise the grid's own hint window is used, made once and reused, with the grid's colour
    // and maximum width.
    if (!FHintWindow)
        FHintWindow = new THintWindow();
    FHintWindow->setFont(font());
    FHintWindow->ActivateHint(viewport()->mapToGlobal(QPoint(pos.X, pos.Y)), text,
                              grid->HintColor(), grid->HintMaxWidth());
}

void TQelGridWidget::HideHint()
{
    // The balloon is not hidden here; it stays until clicked or timed out.
    if (FHintWindow)
        FHintWindow->hide();
    TGridWidget::HideHint();
}

// ---------------------------------------------------------------------------
// The editor's caret and the formula hint

int TQelGridWidget::EditorSelStart() const
{
    // While the edit lacks the focus, its saved selection stands in for the live one. Without a
    // selection, the line edit gives the caret position, and with no editor the text length is
    // returned.
    if (auto* edit = dynamic_cast<TQelInplaceEdit*>(Editor()); edit && !edit->hasFocus())
        return edit->SavedSelStart();
    if (auto* edit = qobject_cast<QLineEdit*>(Editor()))
        return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Editor()))
        return memo->textCursor().selectionStart();
    return int(EditorText().size());
}

int TQelGridWidget::EditorSelLength() const
{
    // The counterpart of EditorSelStart; with no editor the length is 0.
    if (auto* edit = dynamic_cast<TQelInplaceEdit*>(Editor()); edit && !edit->hasFocus())
        return edit->SavedSelLength();
    if (auto* edit = qobject_cast<QLineEdit*>(Editor()))
        return edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Editor())) {
        const QTextCursor c = memo->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return 0;
}

void TQelGridWidget::SetEditorSelection(int start, int length)
{
    // The saved selection is set first, so it holds even while the edit is unfocused.
    if (auto* edit = dynamic_cast<TQelInplaceEdit*>(Editor()))
        edit->SetSavedSelection(start, length);  // also while the focus is elsewhere
    if (auto* edit = qobject_cast<QLineEdit*>(Editor())) {
        // A length of zero or less just puts the caret at start.
        if (length > 0)
            edit->setSelection(start, length);
        else
            edit->setCursorPosition(start);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(Editor())) {
        QTextCursor c = memo->textCursor();
        // The anchor goes at start, and KeepAnchor extends the selection to start + length.
        c.setPosition(start);
        if (length > 0)
            c.setPosition(start + length, QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
    }
}

void TQelGridWidget::ShowEditHint(const QString& text, TPoint caretPoint, int maxWidth,
                                  TColor color)
{
    QWidget* editor = Editor();
    // Only the base text editor gets the formula hint; a special control never does.
    if (!editor || !editor->isVisible())
        return;
    if (!FEditHintWindow)
        FEditHintWindow = new THintWindow();
    FEditHintWindow->setFont(font());
    // caretPoint is in editor coordinates; the screen under the caret, else the primary screen,
    // bounds the hint, and an empty rect is used if there is neither.
    const QPoint caret = editor->mapToGlobal(QPoint(caretPoint.X, caretPoint.Y));
    QScreen* screen = QGuiApplication::screenAt(caret);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect();
    FEditHintWindow->ActivateHint(caret, text, color, maxWidth);
    // The final place comes from EditHintRect, and it overrides the position ActivateHint used.
    FEditHintWindow->setGeometry(EditHintRect(caret, FEditHintWindow->TextSize(), monitor));
}

void TQelGridWidget::HideEditHint()
{
    if (FEditHintWindow)
        FEditHintWindow->hide();
}

void TQelGridWidget::SetCursor(TGridCursor cursor)
{
    // In cell selector mode the default cursor becomes a pointing hand; any other cursor goes to
    // the base class.
    if (cursor == gcDefault && QelGrid() && QelGrid()->CellSelectorMode()) {
        viewport()->setCursor(Qt::PointingHandCursor);
        return;
    }
    TGridWidget::SetCursor(cursor);
}
