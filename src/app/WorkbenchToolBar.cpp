/*
 * TOverflowBar lays its controls out by hand. AddControl stores each control as an item, and
 * layoutControls runs on every add, resize and show. It places the controls that fit, marks the
 * rest Hidden and shows the "»" button only when the row overflows. When that button's menu opens,
 * fillMenu builds it from the MenuEntry of each item that is Hidden at that moment. ClickEntry and
 * CheckEntry supply such entries for buttons and check boxes.
 */
#include "WorkbenchToolBar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kMargin = 2;
constexpr int kSpacing = 2;

}  // namespace

TOverflowBar::TOverflowBar(QWidget* parent) : QWidget(parent)
{
    FMore = new QToolButton(this);
    FMore->setObjectName(QStringLiteral("MoreButton"));
    FMore->setText(QStringLiteral("»"));
    FMore->setToolTip(QStringLiteral("More"));
    FMore->setAccessibleName(QStringLiteral("More controls"));
    FMore->setAutoRaise(true);
    FMore->setPopupMode(QToolButton::InstantPopup);
    FMore->setFixedSize(24, 32);
    FMenu = new QMenu(FMore);
    FMenu->setObjectName(QStringLiteral("MoreMenu"));
    FMore->setMenu(FMenu);
    // The button stays hidden until layoutControls finds that the row does not fit.
    FMore->hide();
    // The menu is made when it opens, from the controls hidden at that moment.
    connect(FMenu, &QMenu::aboutToShow, this, [this] { fillMenu(); });
}

void TOverflowBar::AddControl(QWidget* control, int gap, std::function<void(QMenu&)> menuEntry)
{
    control->setParent(this);
    // Hidden starts false and is set by the next layoutControls pass.
    FItems.push_back(TItem{control, gap, std::move(menuEntry), false});
    layoutControls();
}

bool TOverflowBar::Overflowed(const QWidget* control) const
{
    // A control that was never added reports false.
    for (const TItem& it : FItems)
        if (it.Control == control)
            return it.Hidden;
    return false;
}

QSize TOverflowBar::sizeHint() const
{
    // The width is the sum of each gap, width and spacing, plus both margins. Two controls 50 wide
    // with gaps 0 and 4 give 2 + 52 + 56 + 2 = 112. The height is the tallest control's.
    int w = kMargin;
    int h = 0;
    for (const TItem& it : FItems) {
        const QSize s = it.Control->sizeHint();
        w += it.Gap + s.width() + kSpacing;
        h = std::max(h, s.height());
    }
    return QSize(w + kMargin, h);
}

QSize TOverflowBar::minimumSizeHint() const
{
    // The bar can shrink to the "»" button alone: 24 + 2·2 = 28 wide and 32 high.
    return QSize(2 * kMargin + FMore->width(), FMore->height());
}

void TOverflowBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutControls();
}

void TOverflowBar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    layoutControls();
}

void TOverflowBar::layoutControls()
{
    const int width = this->width();
    const bool allFit = sizeHint().width() <= width;
    // Without room for all, the ">>" button takes the right end.
    const int right = allFit ? width - kMargin : width - kMargin - FMore->width() - kSpacing;
    int x = kMargin;
    bool full = false;
    for (TItem& it : FItems) {
        const QSize s = it.Control->sizeHint();
        const int left = x + it.Gap;
        // Once one control does not fit, the ones after it are hidden too: the order of
        // the row is kept.
        full = full || left + s.width() > right;
        it.Hidden = full;
        if (full) {
            it.Control->hide();
            continue;
        }
        // Each control is centred vertically.
        it.Control->setGeometry(left, (height() - s.height()) / 2, s.width(), s.height());
        it.Control->show();
        x = left + s.width() + kSpacing;
    }
    FMore->setVisible(!allFit);
    if (!allFit)
        FMore->move(width - kMargin - FMore->width(), (height() - FMore->height()) / 2);
}

void TOverflowBar::fillMenu()
{
    // The menu is rebuilt on every opening, so its entries and check marks match the current
    // hidden set.
    FMenu->clear();
    for (const TItem& it : FItems)
        if (it.Hidden && it.MenuEntry)
            it.MenuEntry(*FMenu);
}

std::function<void(QMenu&)> ClickEntry(QAbstractButton* button, const QString& text)
{
    return [button, text](QMenu& menu) {
        QAction* a = menu.addAction(button->icon(), text);
        // The action clicks the real button, so the button's own handlers run. The connection is
        // dropped if the button is destroyed.
        QObject::connect(a, &QAction::triggered, button, [button] { button->click(); });
    };
}

std::function<void(QMenu&)> CheckEntry(QCheckBox* box)
{
    return [box](QMenu& menu) {
        QAction* a = menu.addAction(box->text());
        a->setCheckable(true);
        // The check mark copies the box's state at the time the menu is filled.
        a->setChecked(box->isChecked());
        QObject::connect(a, &QAction::triggered, box, [box](bool on) { box->setChecked(on); });
    };
}
