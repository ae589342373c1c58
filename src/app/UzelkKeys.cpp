// TForm1: keyboard access. The Sheet menu holds the main page's toolbar commands, the
// View menu the page keys, so that every command is reachable without a mouse.
#include "Uzelk.h"

#include "QelGridWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

void TForm1::buildKeyboardMenus()
{
    Sheet1 = menuBar()->addMenu(QStringLiteral("&Sheet"));
    CellName1 = Sheet1->addAction(QStringLiteral("Cell &name"));
    InsertSum1 = Sheet1->addAction(QStringLiteral("Insert &sum"));
    Sheet1->addSeparator();
    ShowFormulas1 = Sheet1->addAction(QStringLiteral("Show &formulas"));
    ShowFormulas1->setCheckable(true);
    RcReferences1 = Sheet1->addAction(QStringLiteral("&RC cell references"));
    RcReferences1->setCheckable(true);
    Sheet1->addSeparator();
    NameDemo1 = Sheet1->addAction(QStringLiteral("Name &demo"));
    RangeDemo1 = Sheet1->addAction(QStringLiteral("Ran&ge demo"));

    View1 = menuBar()->addMenu(QStringLiteral("&View"));
    NextPage1 = View1->addAction(QStringLiteral("&Next page"));
    PreviousPage1 = View1->addAction(QStringLiteral("&Previous page"));
    // Ctrl+Shift+Tab arrives as Backtab with Shift held.
    NextPage1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    PreviousPage1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    for (QAction* a : {NextPage1, PreviousPage1})
        a->setShortcutContext(Qt::WindowShortcut);
}

void TForm1::connectKeyboardMenus()
{
    // A menu item presses the toolbar's control, so both run the same handler.
    auto press = [](QAction* a, QAbstractButton* b) {
        connect(a, &QAction::triggered, b, [b] { b->click(); });
    };
    press(CellName1, SetCellName);
    press(InsertSum1, SumButton);
    press(NameDemo1, NameDemo);
    press(RangeDemo1, RangeDemo);
    // The checkable items and the check boxes show one state.
    auto tie = [](QAction* a, QCheckBox* box) {
        a->setChecked(box->isChecked());
        connect(a, &QAction::toggled, box, [box](bool on) { box->setChecked(on); });
        connect(box, &QCheckBox::toggled, a, [a](bool on) { a->setChecked(on); });
    };
    tie(ShowFormulas1, ShowForm);
    tie(RcReferences1, NameMode);
    connect(NextPage1, &QAction::triggered, this, [this] { StepPage(1); });
    connect(PreviousPage1, &QAction::triggered, this, [this] { StepPage(-1); });
}

void TForm1::StepPage(int step)
{
    const int count = PageControl1->count();
    if (count == 0)
        return;
    const int index = ((PageControl1->currentIndex() + step) % count + count) % count;
    PageControl1->setCurrentIndex(index);
    // The keyboard goes along to the page's sheet.
    if (QWidget* page = PageControl1->currentWidget())
        for (QWidget* w :
             {QelSpreadGrid1View, SpreadSheet1View, SpreadSheet2View, LibGridView, StringGridView})
            if (w && w->isVisible() && page->isAncestorOf(w)) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
}
