// The value list of a column filter, and the window side of a grid's filters.
#include "FilterPopup.h"

#include "Colors.h"
#include "GridWidget.h"
#include "QelGrid.h"
#include "look/FilterDropPaint.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// The popup list

TFilterPopup::TFilterPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // As a top-level popup, the frame takes its font, palette and locale from its parent widget.
    setAttribute(Qt::WA_WindowPropagation);
    // The click that closes the popup outside it does nothing more: a click on the open
    // column's glyph closes the list instead of opening it again.
    setAttribute(Qt::WA_NoMouseReplay);
    // The one-pixel margins, together with the one-pixel frame, are the 4 pixels that ShowList
    // subtracts from an entry's width.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    FList = new QListWidget(this);
    FList->setFrameStyle(QFrame::NoFrame);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setUniformItemSizes(true);
    // Mouse tracking lets itemEntered fire while no button is held, so the current row follows the
    // pointer.
    FList->setMouseTracking(true);
    // The viewport filter handles mouse releases and double clicks; the list filter handles keys
    // (see eventFilter).
    FList->viewport()->installEventFilter(this);
    FList->installEventFilter(this);
    layout->addWidget(FList);
    // Focus given to the popup goes to the list, so the list's key events reach the filter.
    setFocusProxy(FList);
    // The entry under the pointer is the current one, as in a combo box's list.
    connect(FList, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { FList->setCurrentItem(item); });
}

void TFilterPopup::ShowList(const TFilterDropList& list, const QRect& globalBounds)
{
    // While FFilling is set, a hide does not report OnClosed; FChosen is cleared so a leftover
    // choice cannot mask the next cancel.
    FFilling = true;
    FCheckList = list.CheckList;
    FChosen = false;
    FList->clear();
    QPalette pal = FList->palette();
    // The list's base colour comes from the grid; an empty font name or a size of zero or less
    // keeps the current value.
    pal.setColor(QPalette::Base, ColorToQColor(list.Color));
    FList->setPalette(pal);
    QFont font = FList->font();
    if (!list.FontName.isEmpty())
        font.setFamily(list.FontName);
    if (list.FontSize > 0)
        font.setPointSize(list.FontSize);
    FList->setFont(font);
    for (int i = 0; i < list.Items.size(); ++i) {
        auto* item = new QListWidgetItem(list.Items[i], FList);
        // The check box is shown from the state alone: a click anywhere on the entry toggles
        // it here, so the box itself must not toggle it a second time.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Entries as high as the grid sized the list for.
        if (list.ItemHeight > 0)
            item->setSizeHint(QSize(std::max(1, globalBounds.width() - 4), list.ItemHeight));
        // Checked may be shorter than Items; entries past its end start unchecked.
        if (FCheckList)
            item->setCheckState(size_t(i) < list.Checked.size() && list.Checked[size_t(i)]
                                    ? Qt::Checked
                                    : Qt::Unchecked);
    }
    // An ItemIndex out of range leaves no current row, so Enter then chooses nothing.
    if (list.ItemIndex >= 0 && list.ItemIndex < FList->count())
        FList->setCurrentRow(list.ItemIndex);
    FFilling = false;
    // The geometry is set before show() so the popup first appears at globalBounds; the list then
    // takes the keyboard.
    setGeometry(globalBounds);
    show();
    raise();
    activateWindow();
    FList->setFocus(Qt::PopupFocusReason);
}

// Updates only the first min(count, checked.size()) entries and calls no OnChecked, because the
// change comes from the grid and not from the user.
void TFilterPopup::SetChecks(const std::vector<bool>& checked)
{
    FFilling = true;
    for (int i = 0; i < FList->count() && size_t(i) < checked.size(); ++i)
        FList->item(i)->setCheckState(checked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    FFilling = false;
}

// An invalid index, such as currentRow() -1 on Enter, is ignored. FChosen is set before hide() so
// hideEvent does not also report a cancel, and OnChosen runs after the popup is gone.
void TFilterPopup::choose(int index)
{
    if (index < 0 || index >= FList->count())
        return;
    FChosen = true;
    hide();
    if (OnChosen)
        OnChosen(index);
}

void TFilterPopup::toggle(int index)
{
    if (index < 0 || index >= FList->count())
        return;
    QListWidgetItem* item = FList->item(index);
    // Any state other than Checked, including partly checked, becomes Checked; the grid learns the
    // new state through OnChecked.
    const bool now = item->checkState() != Qt::Checked;
    item->setCheckState(now ? Qt::Checked : Qt::Unchecked);
    if (OnChecked)
        OnChecked(index, now);
}

bool TFilterPopup::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == FList->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Only a left release acts on an entry; other buttons go on to the list. A release over
        // empty space is swallowed.
        if (me->button() != Qt::LeftButton)
            return false;
        const QModelIndex at = FList->indexAt(me->position().toPoint());
        if (!at.isValid())
            return true;
        if (FCheckList)
            toggle(at.row());
        else
            choose(at.row());
        return true;
    }
    if (watched == FList->viewport() && e->type() == QEvent::MouseButtonDblClick)
        return true;  // the second press of a double click toggles once, on its release
    if (watched == FList && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        switch (ke->key()) {
        // Escape cancels: hideEvent reports OnClosed because FChosen stays false.
        case Qt::Key_Escape: hide(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In check-list mode the toggles are already reported, so Enter just closes the list,
            // which counts as a close without a choice.
            if (FCheckList)
                hide();
            else
                choose(FList->currentRow());
            return true;
        case Qt::Key_Space:
            if (FCheckList) {
                toggle(FList->currentRow());
                return true;
            }
            // In single-choice mode, Space goes on to the list unchanged.
            return false;
        default: return false;
        }
    }
    return QFrame::eventFilter(watched, e);
}

// OnClosed fires for every hide except one that comes from a choice or happens while filling,
// whether it was Escape, a click outside or Enter in check-list mode. FChosen is reset for the
// next showing.
void TFilterPopup::hideEvent(QHideEvent* e)
{
    QFrame::hideEvent(e);
    if (!FChosen && !FFilling && OnClosed)
        OnClosed();
    FChosen = false;
}

// ---------------------------------------------------------------------------
// The window side of a grid's filters

namespace {

// The filter text editor: Enter and leaving it end it, Escape closes it unchanged.
class TFilterLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Called on Enter or on losing focus; the host passes the text to the grid.
    std::function<void()> OnDone;
    // Called on Escape instead of QLineEdit's own handling.
    std::function<void()> OnEscape;
    // Called before each paint of the watched viewport (the grid scrolled or was resized):
    // the editor goes back over its cell.
    std::function<void()> OnFollow;

protected:
    // Installed on the grid's viewport (ShowFilterEditor), so each viewport paint first moves the
    // editor back over its cell, then lets the paint go on.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && isVisible() && OnFollow)
            OnFollow();
        return QLineEdit::eventFilter(watched, e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // The keys are intercepted only when a callback is set; otherwise QLineEdit handles them.
        if (e->key() == Qt::Key_Escape && OnEscape) {
            OnEscape();
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && OnDone) {
            OnDone();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // The base handler runs first so the line edit's own focus state is updated before OnDone.
        QLineEdit::focusOutEvent(e);
        // A popup of the editor's own (its context menu) is not leaving it.
        if (isVisible() && e->reason() != Qt::PopupFocusReason && OnDone)
            OnDone();
    }
};

}  // namespace

TFilterPopupHost::TFilterPopupHost(TQelStringGrid& grid, TGridWidget& widget)
    : FGrid(grid), FWidget(&widget)
{
}

TFilterPopupHost::~TFilterPopupHost()
{
    // The popup and the editor belong to the widget; they must not call a grid that is gone.
    if (FPopup) {
        // OnClosed is cleared before hide(), because hideEvent would otherwise call the grid.
        // deleteLater defers deletion; the QPointers are null if the widget has already deleted
        // its children.
        FPopup->OnClosed = nullptr;
        FPopup->hide();
        FPopup->deleteLater();
    }
    if (FEditor)
        FEditor->deleteLater();
    if (FMenu)
        FMenu->deleteLater();
}

// Turns a rectangle in viewport coordinates into global coordinates for the popup window, with at
// least 1x1 pixels.
QRect TFilterPopupHost::globalRect(const TRect& r) const
{
    const QPoint topLeft = FWidget->viewport()->mapToGlobal(QPoint(r.Left, r.Top));
    return QRect(topLeft, QSize(std::max(1, r.Width()), std::max(1, r.Height())));
}

void TFilterPopupHost::ShowFilterList(const TFilterDropList& list)
{
    if (!FWidget)
        return;
    // The popup is made once, as a child of the widget, and reused. Each callback passes the
    // user's action to the grid.
    if (!FPopup) {
        FPopup = new TFilterPopup(FWidget);
        FPopup->OnChosen = [this](int index) { FGrid.FilterListChoose(index); };
        FPopup->OnChecked = [this](int index, bool checked) {
            FGrid.FilterListCheck(index, checked);
        };
        FPopup->OnClosed = [this] { FGrid.FilterListClosed(); };
    }
    FPopup->ShowList(list, globalRect(list.Bounds));
}

void TFilterPopupHost::UpdateFilterChecks(const std::vector<bool>& checked)
{
    if (FPopup)
        FPopup->SetChecks(checked);
}

// OnClosed is moved out during the hide and put back afterwards, so a hide the grid requests is
// not reported back to it as a user cancel.
void TFilterPopupHost::HideFilterList()
{
    if (FPopup && FPopup->isVisible()) {
        auto closed = std::move(FPopup->OnClosed);
        FPopup->hide();
        FPopup->OnClosed = std::move(closed);
    }
}

void TFilterPopupHost::ShowFilterKindMenu(int realCol, const TRect& cell, const QStringList& names,
                                          int current)
{
    if (!FWidget)
        return;
    // One menu is reused: clear() removes the previous actions along with their connections. Each
    // action reports the real column and the kind's index k to the grid. The current kind is shown
    // checked.
    if (!FMenu)
        FMenu = new QMenu(FWidget);
    FMenu->clear();
    for (int k = 0; k < names.size(); ++k) {
        QAction* a = FMenu->addAction(names[k]);
        a->setCheckable(true);
        a->setChecked(k == current);
        QObject::connect(a, &QAction::triggered, FMenu,
                         [this, realCol, k] { FGrid.FilterEditKindChosen(realCol, k); });
    }
    const QPoint below = FWidget->viewport()->mapToGlobal(QPoint(cell.Left, cell.Bottom));
    // The menu opens at the cell's bottom-left corner without blocking.
    FMenu->popup(below);
}

void TFilterPopupHost::ShowFilterEditor(const TRect& bounds, TColor color, const QString& text)
{
    if (!FWidget)
        return;
    // The editor is a child of the viewport, so bounds are used in viewport coordinates as they
    // are. It filters the viewport's paints so it can follow scrolling.
    if (!FEditor) {
        auto* editor = new TFilterLineEdit(FWidget->viewport());
        editor->setFrame(false);
        editor->OnDone = [this] { editorDone(); };
        editor->OnEscape = [this] {
            // Escape hides the editor and returns the focus to the grid before the cancel is
            // reported, so the grid never sees a visible editor after cancelling.
            FEditor->hide();
            if (FWidget)
                FWidget->setFocus(Qt::OtherFocusReason);
            FGrid.FilterEditCancelled();
        };
        editor->OnFollow = [this] { followEditor(); };
        FWidget->viewport()->installEventFilter(editor);
        FEditor = editor;
    }
    QPalette pal = FEditor->palette();
    pal.setColor(QPalette::Base, ColorToQColor(color));
    FEditor->setPalette(pal);
    FEditor->setFont(FWidget->font());
    FEditor->setText(text);
    FEditor->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    FEditor->show();
    // The whole text is selected so that typing replaces it.
    FEditor->selectAll();
    FEditor->setFocus(Qt::MouseFocusReason);
}

void TFilterPopupHost::followEditor()
{
    // FilterEditCol() is negative when no filter is being edited, and then the editor is left
    // alone.
    const int realCol = FGrid.FilterEditCol();
    if (!FEditor || realCol < 0)
        return;
    const TRect r = FilterEditorBounds(FGrid, FGrid.DisplColIndex(realCol));
    // Out of view, the editor keeps its text and the focus just outside the viewport.
    const QRect bounds = r.Width() > 0 ? QRect(r.Left, r.Top, r.Width(), r.Height())
                                       : QRect(-FEditor->width() - 1, FEditor->y(),
                                               FEditor->width(), FEditor->height());
    // The geometry is set only when it differs, so a paint with the editor already in place
    // changes nothing.
    if (FEditor->geometry() != bounds)
        FEditor->setGeometry(bounds);
}

void TFilterPopupHost::editorDone()
{
    // FEditorReporting ignores an OnDone that arrives while the grid is still handling the
    // previous one, such as a focus-out caused by that handling.
    if (!FEditor || FEditorReporting)
        return;
    FEditorReporting = true;
    const bool accepted = FGrid.FilterEditFinished(FEditor->text());
    FEditorReporting = false;
    // A rejected text keeps the editor open. FEditor is checked again because the QPointer becomes
    // null if the grid's handling deleted the editor.
    if (accepted && FEditor) {
        FEditor->hide();
        if (FWidget)
            FWidget->setFocus(Qt::OtherFocusReason);
    }
}

void TFilterPopupHost::HideFilterEditor()
{
    if (FEditor)
        FEditor->hide();
}

void InstallFilterPopupHost()
{
    // Installs the factory only once; an existing factory is kept.
    if (FilterHostFactory())
        return;
    SetFilterHostFactory([](TQelStringGrid& grid) -> std::unique_ptr<IQelFilterHost> {
        // Grids whose host is not a TGridWidget get no window side.
        auto* widget = dynamic_cast<TGridWidget*>(grid.Host());
        if (!widget)
            return nullptr;
        return std::make_unique<TFilterPopupHost>(grid, *widget);
    });
    // A glyph painter that is already set is kept.
    if (!FilterGlyphPainter())
        SetFilterGlyphPainter([](QPainter& painter, const QRect& rect, bool active) {
            // QApplication::style() needs a widget application; without one, or without a style,
            // the painter draws nothing and returns false.
            if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                return false;
            QStyle* style = QApplication::style();
            if (!style)
                return false;
            // A tool button's face with the style's down arrow; a filtered column's arrow
            // in the highlight colour on a highlighted face.
            QStyleOption option;
            option.rect = rect;
            option.palette = QApplication::palette();
            option.state = QStyle::State_Enabled | QStyle::State_Raised;
            if (active) {
                option.state |= QStyle::State_On;
                const QColor hl = option.palette.color(QPalette::Highlight);
                // The face is the highlight colour lightened to 170%; the arrow and text use it
                // darkened to 120%.
                option.palette.setColor(QPalette::Button, hl.lighter(170));
                option.palette.setColor(QPalette::ButtonText, hl.darker(120));
                option.palette.setColor(QPalette::WindowText, hl.darker(120));
                option.palette.setColor(QPalette::Text, hl.darker(120));
            }
            style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter);
            QStyleOption arrow = option;
            // The arrow is inset 2 pixels on each side of the button face.
            arrow.rect = rect.adjusted(2, 2, -2, -2);
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter);
            return true;
        });
}
