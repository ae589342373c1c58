/*
 * Hosts a TCustomGrid in a Qt scroll area: it turns Qt's mouse, key, wheel, focus, resize and
 * paint events into calls on the grid, and carries out what the grid asks of its host (repaints,
 * scroll bars, cursor, hints, an in-place editor, posted work). FGrid is swapped by SetGrid or
 * cleared by GridDestroyed, and each swap bumps FGridGeneration so work posted for an earlier grid
 * is dropped. The editor is one of two children made on first use, a QLineEdit or a
 * QPlainTextEdit; FSettingEditorText keeps text the widget sets itself from being reported as an
 * edit. Each repaint request also queues at most one Sync of the accessible table.
 */
#include "GridWidget.h"

#include "Canvas.h"
#include "FilterPopup.h"
#include "Colors.h"
#include "GridAccessible.h"
#include "Grids.h"
#include "StyleCheck.h"
#include "StyleHeader.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Only the left, right and middle buttons are mapped; for any other button this returns false and
// the callers ignore the event.
bool mouseButton(Qt::MouseButton b, TMouseButton& out)
{
    switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
    }
}

// Anything but right-justify and centre, left-justify included, is left aligned.
Qt::Alignment qtAlignment(TAlignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Cells break lines with CR LF; the multi-line editor works with LF.
QString toEditorBreaks(const QString& text)
{
    QString out = text;
    // CR LF pairs are replaced before lone CRs, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString toCellBreaks(const QString& text)
{
    QString out = text;
    // Every LF becomes CR LF, so "a\nb" goes back to "a\r\nb"; a lone CR that went into the editor
    // comes back as CR LF.
    out.replace(u'\n', QStringLiteral("\r\n"));
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TGridWidget::TGridWidget(TCustomGrid* grid, QWidget* parent) : QAbstractScrollArea(parent)
{
    InstallStyleHeaderPainter();
    InstallStyleCheckPainter();
    InstallStyleDecorationPainter();
    InstallFilterPopupHost();
    InstallGridAccessibleFactory();
    // Tab, click and wheel all give the widget the focus; with the viewport's focus proxy, a click
    // on the cells focuses this widget, which is what Focused and ownsFocusWidget test.
    setFocusPolicy(Qt::WheelFocus);
    viewport()->setFocusProxy(this);
    // Tracking sends MouseMove to the grid with no button held, so it can switch the cursor over
    // column and row borders.
    viewport()->setMouseTracking(true);
    // The grid paints every pixel of the client area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Both bars start hidden; UpdateScrollBars turns each on only when the grid reports it
    // visible.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    for (bool vertical : {false, true}) {
        QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
        // Bar values are the grid's own scroll positions (it scrolls in cells), so one arrow step
        // is one position.
        bar->setSingleStep(1);
        connect(bar, &QScrollBar::valueChanged, this,
                [this, vertical] { scrollBarMoved(vertical); });
        // While the thumb is dragged, valueChanged reports with the slider down; the release
        // reports the final value once more with tracking false. FUpdatingBars keeps values set by
        // UpdateScrollBars from echoing back.
        connect(bar, &QScrollBar::sliderReleased, this, [this, vertical, bar] {
            if (FGrid && !FUpdatingBars)
                FGrid->ScrollBarMoved(vertical, bar->value(), false);
        });
    }

    // Ticks every 60 ms while a button is held (started by presses, stopped in mouseReleaseEvent
    // and dragScrollTick).
    FDragTimer.setInterval(60);
    connect(&FDragTimer, &QTimer::timeout, this, [this] { dragScrollTick(); });
    // The application-wide signal sees the focus moving between this widget and its editor, which
    // this widget's own focus events would not; the connection is kept so the destructor can cut
    // it first.
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { focusMoved(old, now); });
    SetGrid(grid);
}

TGridWidget::~TGridWidget()
{
    // The accessible table lets go of this widget before Qt destroys the widget's base.
    if (FAccessible) {
        FAccessible->WidgetDestroying();
        FAccessible = nullptr;
    }
    // Children go away after this destructor; nothing they do may reach the grid.
    disconnect(FFocusConnection);
    // The grid is told it has no host, so nothing it does later calls back into this widget.
    if (FGrid)
        FGrid->SetHost(nullptr);
    FGrid = nullptr;
    // Callbacks already queued by Post compare generations and run nothing.
    ++FGridGeneration;
    delete FLineEdit;
    delete FMemo;
    // So do line editors others put on the viewport (the filter row's text editor): losing
    // the focus while Qt dismantles this widget, one would report to a widget that is no
    // longer one.
    for (QLineEdit* e : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        delete e;
}

void TGridWidget::SetGrid(TCustomGrid* grid)
{
    // The same grid again changes nothing; in particular the editor stays open.
    if (grid == FGrid)
        return;
    // The editor belonged to a cell of the old grid, so it is hidden before the switch.
    if (FActiveEditor) {
        FActiveEditor->hide();
        FActiveEditor = nullptr;
    }
    if (FGrid)
        FGrid->SetHost(nullptr);
    FGrid = grid;
    ++FGridGeneration;
    // An impossible size makes syncClientSize report the viewport's size to the new grid even if
    // the viewport has not changed.
    FClientSize = QSize(-1, -1);
    if (FGrid) {
        syncClientSize();
        FGrid->SetHost(this);
        // focusMoved reports only changes, so a grid that arrives while the focus is already
        // inside is told here.
        if (FFocusInside)
            FGrid->FocusChanged(true);
    }
    // False: the old grid still exists here, unlike in GridDestroyed.
    if (FAccessible)
        FAccessible->GridReplaced(false);
    accessibleChange();
    viewport()->update();
}

// The grid is already being destroyed: unlike SetGrid it is not detached with SetHost, and the
// table is told not to touch it.
void TGridWidget::GridDestroyed()
{
    if (FActiveEditor) {
        FActiveEditor->hide();
        FActiveEditor = nullptr;
    }
    FGrid = nullptr;
    ++FGridGeneration;
    if (FAccessible)
        FAccessible->GridReplaced(true);
    viewport()->update();
}

QWidget* TGridWidget::Editor() const { return FActiveEditor; }

QSize TGridWidget::sizeHint() const { return QSize(400, 300); }

// ---------------------------------------------------------------------------
// Key and shift mapping

TKey TGridWidget::KeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Letters map to their upper-case code whether or not Shift is held (Qt::Key_C gives 'C');
    // F-keys count on from VK_F1, so Qt::Key_F3 gives VK_F1 + 2.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return TKey('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return TKey('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return TKey(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // The keypad modifier separates the number pad's keys from the main keyboard's; on the keypad
    // comma and period both give VK_DECIMAL. Unmapped keys give 0, which the callers skip.
    case Qt::Key_Plus: return (modifiers & Qt::KeypadModifier) ? VK_ADD : TKey(0xBB);
    case Qt::Key_Minus: return (modifiers & Qt::KeypadModifier) ? VK_SUBTRACT : TKey(0xBD);
    case Qt::Key_Comma: return (modifiers & Qt::KeypadModifier) ? VK_DECIMAL : TKey(0xBC);
    case Qt::Key_Period: return (modifiers & Qt::KeypadModifier) ? VK_DECIMAL : TKey(0xBE);
    default: return 0;
    }
}

TShiftState TGridWidget::ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (modifiers & Qt::ShiftModifier)
        s.Include(ssShift);
    if (modifiers & Qt::ControlModifier)
        s.Include(ssCtrl);
    if (modifiers & Qt::AltModifier)
        s.Include(ssAlt);
    // Buttons held during a key or mouse event are part of the shift state too, as they would be
    // in the grid's own terms.
    if (buttons & Qt::LeftButton)
        s.Include(ssLeft);
    if (buttons & Qt::RightButton)
        s.Include(ssRight);
    if (buttons & Qt::MiddleButton)
        s.Include(ssMiddle);
    return s;
}

// ---------------------------------------------------------------------------
// IGridHost

void TGridWidget::InvalidateRect(const TRect& r)
{
    // An empty rectangle repaints nothing, but the accessible table is still asked to look for
    // changes.
    if (!r.IsEmpty())
        viewport()->update(ToQRect(r));
    accessibleChange();
}

void TGridWidget::accessibleChange()
{
    // Whatever the grid repaints may be news for assistive technology: the table looks
    // once, after the event, at what changed (nothing to do while no client listens).
    if (FAccessibleSyncPending || !GridAccessibleListening())
        return;
    FAccessibleSyncPending = true;
    // Queued, so Sync runs after the current event has finished changing the grid; the lambda
    // checks again, since the listener or the grid may be gone by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FAccessibleSyncPending = false;
            if (!GridAccessibleListening() || !FGrid)
                return;
            TGridAccessible* table = FAccessible;
            if (!table)
                table = dynamic_cast<TGridAccessible*>(QAccessible::queryAccessibleInterface(this));
            if (table)
                table->Sync();
        },
        Qt::QueuedConnection);
}

void TGridWidget::SetFocus() { setFocus(Qt::OtherFocusReason); }

// The editor and the scroll bars are descendants, so the focus in either counts as the grid's.
bool TGridWidget::ownsFocusWidget(QWidget* w) const { return w && (w == this || isAncestorOf(w)); }

bool TGridWidget::Focused() const { return ownsFocusWidget(QApplication::focusWidget()); }

void TGridWidget::SetCursor(TGridCursor cursor)
{
    switch (cursor) {
    // The cursor is set on the viewport, which gets the mouse; any other value restores the
    // default cursor.
    case gcColSize: viewport()->setCursor(Qt::SplitHCursor); break;
    case gcRowSize: viewport()->setCursor(Qt::SplitVCursor); break;
    case gcMove: viewport()->setCursor(Qt::SizeAllCursor); break;
    default: viewport()->unsetCursor(); break;
    }
}

void TGridWidget::UpdateScrollBars(const TGridScrollBarInfo& horz, const TGridScrollBarInfo& vert)
{
    FUpdatingBars = true;
    auto apply = [](QScrollBar* bar, const TGridScrollBarInfo& info) {
        // Worked example: Min 0, Max 99, Page 10 gives range 0..90 and page step 10, so a thumb at
        // 90 shows rows 90 to 99. A Page of 0 counts as 1; a Max below Min + Page clamps the range
        // to Min..Min.
        const int page = std::max(1, info.Page);
        bar->setRange(info.Min, std::max(info.Min, info.Max - page + 1));
        bar->setPageStep(page);
        // Leave a thumb that the user is dragging where it is (no thumb tracking).
        if (!bar->isSliderDown())
            bar->setValue(info.Position);
    };
    apply(horizontalScrollBar(), horz);
    apply(verticalScrollBar(), vert);
    setHorizontalScrollBarPolicy(horz.Visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vert.Visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FUpdatingBars = false;
    // Showing or hiding a bar changes the client size; the grid settles on that (each
    // round can only add a bar that is still needed or drop one that is not).
    syncClientSize();
}

void TGridWidget::placeEditor(const TRect& bounds)
{
    if (!FActiveEditor || !FGrid)
        return;
    // The cell's right and bottom pixel stay visible around the editor.
    const QRect geometry(bounds.Left, bounds.Top, std::max(0, bounds.Width() - 1),
                         std::max(0, bounds.Height() - 1));
    // A cell scrolled (partly) under the fixed rows or columns must not cover them. The
    // editor keeps the focus meanwhile, so it is masked or moved out of sight, not hidden.
    const QRect scrollArea(QPoint(FGrid->FixedWidth(), FGrid->FixedHeight()),
                           QPoint(std::max(viewport()->width(), geometry.right()),
                                  std::max(viewport()->height(), geometry.bottom())));
    const QRect shown = geometry.intersected(scrollArea);
    // Entirely under the fixed cells, the editor keeps its size but moves off the viewport: a 99 x
    // 19 editor goes to (-115, -35).
    if (shown.isEmpty()) {
        FActiveEditor->clearMask();
        FActiveEditor->setGeometry(-geometry.width() - 16, -geometry.height() - 16,
                                   geometry.width(), geometry.height());
        return;
    }
    FActiveEditor->setGeometry(geometry);
    if (shown == geometry)
        FActiveEditor->clearMask();
    else
        FActiveEditor->setMask(QRegion(shown.translated(-geometry.topLeft())));
}

void TGridWidget::ShowEditor(const TRect& bounds, const TInplaceEditorSpec& spec,
                             const QString& text)
{
    if (!FGrid)
        return;
    // Taken before anything is shown, so the new editor takes the keyboard only if the grid or its
    // editor had it.
    const bool hadFocus = Focused();
    QWidget* editor = nullptr;
    // QPlainTextEdit::textChanged fires on setPlainText too; the flag keeps that from reaching the
    // grid as a user edit.
    FSettingEditorText = true;
    if (spec.WordWrap) {
        if (!FMemo) {
            // Each editor is made once on first use as a child of the viewport and reused; the
            // event filter lets editorKey see its keys first.
            FMemo = new QPlainTextEdit(viewport());
            FMemo->setFrameShape(QFrame::NoFrame);
            FMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            FMemo->installEventFilter(this);
            connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { editorEdited(); });
        }
        FMemo->setReadOnly(spec.ReadOnly);
        FMemo->setPlainText(toEditorBreaks(text));
        QTextOption option = FMemo->document()->defaultTextOption();
        option.setAlignment(qtAlignment(spec.Alignment));
        FMemo->document()->setDefaultTextOption(option);
        // The caret goes to the end; with SelectAll the anchor stays at the end and the caret
        // moves to the start, selecting everything.
        QTextCursor cursor = FMemo->textCursor();
        cursor.movePosition(QTextCursor::End);
        if (spec.SelectAll)
            cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        FMemo->setTextCursor(cursor);
        editor = FMemo;
    } else {
        if (!FLineEdit) {
            FLineEdit = CreateLineEdit(viewport());
            FLineEdit->setFrame(false);
            FLineEdit->installEventFilter(this);
            connect(FLineEdit, &QLineEdit::textEdited, this, [this] { editorEdited(); });
        }
        FLineEdit->setReadOnly(spec.ReadOnly);
        // A MaxLength of zero or less falls back to 32767.
        FLineEdit->setMaxLength(spec.MaxLength > 0 ? spec.MaxLength : 32767);
        // Any non-null PasswordChar masks the text; the character itself is not used here.
        FLineEdit->setEchoMode(spec.PasswordChar.isNull() ? QLineEdit::Normal
                                                          : QLineEdit::Password);
        FLineEdit->setAlignment(qtAlignment(spec.Alignment) | Qt::AlignVCenter);
        FLineEdit->setText(text);
        if (spec.SelectAll)
            FLineEdit->selectAll();
        else
            FLineEdit->end(false);
        editor = FLineEdit;
    }
    FSettingEditorText = false;

    // Switching between the memo and the line editor hides the other one.
    if (FActiveEditor && FActiveEditor != editor)
        FActiveEditor->hide();
    editor->setFont(FGrid->Font().ToQFont());
    QPalette pal = editor->palette();
    const QColor back = ColorToQColor(spec.Color);
    const QColor fore = ColorToQColor(spec.FontColor);
    // An invalid colour leaves the palette's role as it was.
    if (back.isValid())
        pal.setColor(QPalette::Base, back);
    if (fore.isValid())
        pal.setColor(QPalette::Text, fore);
    editor->setPalette(pal);
    FActiveEditor = editor;
    placeEditor(bounds);
    editor->show();
    editor->raise();
    if (hadFocus)
        editor->setFocus(Qt::OtherFocusReason);
}

void TGridWidget::MoveEditor(const TRect& bounds) { placeEditor(bounds); }

QLineEdit* TGridWidget::CreateLineEdit(QWidget* parent) { return new QLineEdit(parent); }

void TGridWidget::HideEditor()
{
    QWidget* editor = FActiveEditor;
    if (!editor)
        return;
    // Keep the keyboard on the grid when the editor had it (so that this is no exit).
    if (editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    editor->hide();
    FActiveEditor = nullptr;
}

QString TGridWidget::EditorText() const
{
    // Without an editor the result is a null string; the memo's text comes back with CR LF breaks.
    if (FActiveEditor && FActiveEditor == FLineEdit)
        return FLineEdit->text();
    if (FActiveEditor && FActiveEditor == FMemo)
        return toCellBreaks(FMemo->toPlainText());
    return QString();
}

void TGridWidget::SetEditorText(const QString& text)
{
    // Only the active editor is set; the flag keeps the memo's textChanged from reporting this
    // text as an edit.
    FSettingEditorText = true;
    if (FActiveEditor == FLineEdit && FLineEdit)
        FLineEdit->setText(text);
    else if (FActiveEditor == FMemo && FMemo)
        FMemo->setPlainText(toEditorBreaks(text));
    FSettingEditorText = false;
}

void TGridWidget::EditorTypeChar(QChar ch)
{
    // At once: the keys typed after this one may already wait in the window system's
    // queue, and reach the editor before anything posted now would ("Zelk" typed
    // quickly must not become "elkZ").
    if (!FGrid || !FActiveEditor)
        return;
    {
        QChar c = ch;
        // The grid may change the character, take it (true), close the editor, or clear it to
        // null; in each of the last three cases nothing is typed.
        if (FGrid->EditorKeyPress(c) || !FActiveEditor || c.isNull())
            return;
        FSettingEditorText = true;
        if (FActiveEditor == FLineEdit) {
            // 0x08 is backspace; other non-printable characters are dropped, and in the memo CR or
            // LF inserts one line break.
            if (c == QChar(0x08))
                FLineEdit->backspace();
            else if (c.isPrint())
                FLineEdit->insert(QString(c));
        } else if (FActiveEditor == FMemo) {
            if (c == QChar(0x08))
                FMemo->textCursor().deletePreviousChar();
            else if (c == u'\r' || c == u'\n')
                FMemo->insertPlainText(QStringLiteral("\n"));
            else if (c.isPrint())
                FMemo->insertPlainText(QString(c));
        }
        FSettingEditorText = false;
        // Called once after the flag is cleared, so the grid hears of the change exactly once.
        editorEdited();
    }
}

void TGridWidget::ShowHint(const QString& text, TPoint pos)
{
    // The grid gives the position in viewport coordinates; the tooltip wants global ones.
    QToolTip::showText(viewport()->mapToGlobal(QPoint(pos.X, pos.Y)), text, viewport());
}

void TGridWidget::HideHint() { QToolTip::hideText(); }

void TGridWidget::Post(std::function<void()> fn)
{
    if (!fn)
        return;
    // Example: posted while the generation is 3, then SetGrid bumps it to 4 before the queue runs,
    // and fn is dropped; it is also dropped once the grid is gone, and Qt drops the call with the
    // widget.
    const uint64_t generation = FGridGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation, fn = std::move(fn)] {
            if (generation == FGridGeneration && FGrid)
                fn();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Events

void TGridWidget::syncClientSize()
{
    const QSize s = viewport()->size();
    // The grid hears of the client size only when it changes.
    if (s == FClientSize)
        return;
    FClientSize = s;
    if (FGrid)
        FGrid->SetClientSize(s.width(), s.height());
}

void TGridWidget::scrollBarMoved(bool vertical)
{
    if (!FGrid || FUpdatingBars)
        return;
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    // The slider-down flag tells the grid whether the thumb is still being dragged.
    FGrid->ScrollBarMoved(vertical, bar->value(), bar->isSliderDown());
}

void TGridWidget::scrollContentsBy(int, int)
{
    // Scrolling is in cells and done by the grid, which repaints what moved.
}

void TGridWidget::focusMoved(QWidget* old, QWidget* now)
{
    // Without a grid only the flag is kept, so SetGrid can tell a new grid it already has the
    // focus.
    if (!FGrid) {
        FFocusInside = ownsFocusWidget(now);
        return;
    }
    // The edit ends when the focus leaves the editor for anything but the grid itself: another
    // widget, a scroll bar, or no widget at all.
    if (FActiveEditor && old && (old == FActiveEditor || FActiveEditor->isAncestorOf(old)) &&
        now != this)
        FGrid->EditorExit();
    const bool inside = ownsFocusWidget(now);
    if (inside != FFocusInside) {
        FFocusInside = inside;
        if (FGrid)
            FGrid->FocusChanged(inside);
    }
    // The focus coming back from the editor or from elsewhere lands on the current cell.
    if (inside)
        accessibleChange();
}

bool TGridWidget::event(QEvent* e)
{
    // Tab and Shift+Tab belong to the grid when it wants them; otherwise they move the focus.
    if (e->type() == QEvent::KeyPress && FGrid) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && FGrid->WantsTab()) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TGridWidget::viewportEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Resize: {
        // The base class handles the resize first; the grid then gets the new size.
        const bool r = QAbstractScrollArea::viewportEvent(e);
        syncClientSize();
        return r;
    }
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(e);
        QString text;
        TPoint pos{he->pos().x(), he->pos().y()};
        // The grid may move the hint's position; an empty text or a refusal hides any shown hint,
        // and the event is always taken.
        if (FGrid && FGrid->HintRequest(he->pos().x(), he->pos().y(), text, pos) && !text.isEmpty())
            ShowHint(text, pos);
        else
            HideHint();
        return true;
    }
    case QEvent::Leave:
        if (FGrid)
            FGrid->MouseLeave();
        break;
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void TGridWidget::paintEvent(QPaintEvent*)
{
    // The size is settled before painting, so the grid never paints for an old size.
    syncClientSize();
    QPainter painter(viewport());
    if (!FGrid) {
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
        return;
    }
    // ---- painting: system colour roles follow this widget's palette ----
    const QPalette widgetPalette = palette();
    // The scope lasts for the whole paint, so the grid's system colours follow this widget's
    // palette.
    TPaletteScope paletteScope(widgetPalette);
    TCanvas canvas(&painter);
    FGrid->Paint(canvas);
}

void TGridWidget::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    syncClientSize();
}

void TGridWidget::mousePressEvent(QMouseEvent* e)
{
    TMouseButton button;
    if (!FGrid || !mouseButton(e->button(), button))
        return;
    const QPoint p = e->position().toPoint();
    // The flag records buttons still held after this press; the timer keeps the drag scrolling
    // while it stays true.
    FButtonsDown = e->buttons() != Qt::NoButton;
    FGrid->MouseDown(button, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    FDragTimer.start();
}

void TGridWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!FGrid)
        return;
    const QPoint p = e->position().toPoint();
    FGrid->MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TGridWidget::mouseReleaseEvent(QMouseEvent* e)
{
    TMouseButton button;
    // Checked before the grid test, so the timer stops once no button is left, even for a button
    // the grid ignores.
    FButtonsDown = e->buttons() != Qt::NoButton;
    if (!FButtonsDown)
        FDragTimer.stop();
    if (!FGrid || !mouseButton(e->button(), button))
        return;
    const QPoint p = e->position().toPoint();
    FGrid->MouseUp(button, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TGridWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    TMouseButton button;
    if (!FGrid || !mouseButton(e->button(), button))
        return;
    const QPoint p = e->position().toPoint();
    FButtonsDown = e->buttons() != Qt::NoButton;
    // A double click is passed as the button's shift state plus ssDouble, and restarts the drag
    // timer.
    FGrid->DblClick(button, ShiftStateOf(e->modifiers(), e->buttons()) + ssDouble, p.x(), p.y());
    FDragTimer.start();
}

void TGridWidget::dragScrollTick()
{
    // While a button is held the grid scrolls towards a pointer that left its cells (it
    // knows the last pointer position and does nothing when there is nothing to scroll).
    if (!FGrid || !FButtonsDown) {
        FDragTimer.stop();
        return;
    }
    FGrid->DragScrollTick();
}

void TGridWidget::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    // Only vertical wheel movement counts; an ignored or unhandled wheel event goes on to the
    // parent widgets.
    if (!FGrid || delta == 0) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    const bool handled = FGrid->DoMouseWheel(ShiftStateOf(e->modifiers(), e->buttons()), delta,
                                             TPoint{p.x(), p.y()});
    e->setAccepted(handled);
}

void TGridWidget::keyPressEvent(QKeyEvent* e)
{
    if (!FGrid) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    TKey key = KeyToVirtualKey(e->key(), e->modifiers());
    // A key with no virtual code skips KeyDown but still passes its text: Shift+A gives
    // KeyDown('A', ssShift) and then CharTyped('A').
    if (key != 0)
        FGrid->KeyDown(key, ShiftStateOf(e->modifiers()));
    // Every character the key produces follows, as typed text.
    for (QChar ch : e->text())
        FGrid->CharTyped(ch);
    // Accepted in all cases, so keys never go on to parent widgets while a grid is set.
    e->accept();
}

void TGridWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (!FGrid) {
        QAbstractScrollArea::keyReleaseEvent(e);
        return;
    }
    TKey key = KeyToVirtualKey(e->key(), e->modifiers());
    if (key != 0)
        FGrid->KeyUp(key, ShiftStateOf(e->modifiers()));
    e->accept();
}

// ---------------------------------------------------------------------------
// The in-place editor's keys and text

bool TGridWidget::eventFilter(QObject* watched, QEvent* e)
{
    // Only key presses on the active editor are filtered while a grid is set; everything else goes
    // on as usual.
    if (FGrid && FActiveEditor && watched == FActiveEditor && e->type() == QEvent::KeyPress)
        return editorKey(static_cast<QKeyEvent*>(e));
    return QAbstractScrollArea::eventFilter(watched, e);
}

bool TGridWidget::editorKey(QKeyEvent* e)
{
    // The grid sees each key first; what it takes never reaches the editor.
    TKey key = KeyToVirtualKey(e->key(), e->modifiers());
    if (key != 0) {
        // Example: "abc" with the caret at the end and no selection gives selStart 3, selLength 0
        // and textLength 3, from which the grid can decide whether an arrow key leaves the cell.
        int selStart = 0, selLength = 0, textLength = 0;
        if (FActiveEditor == FLineEdit) {
            textLength = int(FLineEdit->text().size());
            if (FLineEdit->hasSelectedText()) {
                selStart = FLineEdit->selectionStart();
                selLength = int(FLineEdit->selectedText().size());
            } else {
                selStart = FLineEdit->cursorPosition();
            }
        } else {
            const QTextCursor cursor = FMemo->textCursor();
            textLength = int(FMemo->toPlainText().size());
            selStart = cursor.selectionStart();
            selLength = cursor.selectionEnd() - cursor.selectionStart();
        }
        if (FGrid->EditorKeyDown(key, ShiftStateOf(e->modifiers()), selStart, selLength,
                                 textLength))
            return true;
        if (!FActiveEditor)
            return true;  // the grid closed the editor
        // A Tab the grid left alone moves the focus on (and so ends the edit).
        if (key == VK_TAB && !FGrid->WantsTab()) {
            MoveFocusOn(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    const QString text = e->text();
    // Only single-character text goes through the grid's key press; other keys go straight to the
    // editor.
    if (text.size() != 1)
        return false;
    const QChar typed = text[0];
    QChar c = typed;
    if (FGrid->EditorKeyPress(c) || !FActiveEditor || c.isNull())
        return true;
    // Unchanged, the character goes to the editor's own key handling, with its undo and selection
    // rules.
    if (c == typed)
        return false;  // the editor handles the key itself
    // The grid replaced the character: type the replacement instead.
    FSettingEditorText = true;
    if (FActiveEditor == FLineEdit)
        FLineEdit->insert(QString(c));
    else
        FMemo->insertPlainText(QString(c));
    FSettingEditorText = false;
    editorEdited();
    return true;
}

void TGridWidget::MoveFocusOn(bool forward)
{
    // The focus chain is a ring through the window; the grid's own children (the editor,
    // the scroll bars) are passed over.
    QWidget* w = this;
    // The guard ends the walk should the chain never lead back to this widget.
    for (int guard = 0; guard < 100000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            break;
        // Widgets inside the grid and in other windows are passed over; a target must accept Tab
        // focus and be visible and enabled.
        if (isAncestorOf(w) || w->window() != window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    // The editor's focus loss ended the edit; when the focus found nowhere to go, it is
    // ended here and the grid keeps the focus.
    if (FGrid && FActiveEditor) {
        FGrid->EditorExit();
        QWidget* now = QApplication::focusWidget();
        if (!now || now == this || isAncestorOf(now))
            setFocus(Qt::OtherFocusReason);
    }
}

void TGridWidget::editorEdited()
{
    // Text set by the widget itself, or arriving with no grid or editor, is not reported as an
    // edit.
    if (FSettingEditorText || !FGrid || !FActiveEditor)
        return;
    FGrid->EditorTextChanged(EditorText());
}
