// griddemo's "Layout" page: a price list whose columns can be dragged by their headers
// and whose rows by their codes (the fixed column), whose columns can be swapped and
// reset from the context menu, whose widths and column order are kept in the
// per-user settings between runs (file zelk/griddemo.conf in the user's configuration
// folder, group Layout), and whose colours and fonts can be saved to and loaded from a
// visual properties file. A test that runs the page sets XDG_CONFIG_HOME to a folder of
// its own, so that it starts from the page's own layout and leaves the user's alone.
#include "QelGrid.h"
#include "QelGridWidget.h"
#include "SysUtils.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPoint>

#include <cstdio>
#include <functional>

namespace {

// Reports a failed step of the page on the terminal (and in a box when a window shows).
void reportFailure(QWidget* parent, const QString& what, const std::exception& e)
{
    const QString message = what + QStringLiteral(": ") + QString::fromUtf8(e.what());
    std::fprintf(stderr, "griddemo: %s\n", qPrintable(message));
    if (parent)
        QMessageBox::warning(parent, QStringLiteral("griddemo"), message);
}

// Runs a step, reporting an exception instead of letting it end the program.
void guarded(QWidget* parent, const QString& what, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        reportFailure(parent, what, e);
    }
}

void addLookItems(QMenu& menu, TQelStringGrid& grid)
{
    QMenu* looks = menu.addMenu(QStringLiteral("Fixed cell &look"));
    const struct {
        const char* Name;
        TGridLook Look;
    } items[] = {{"Standard", glStandard},
                 {"XP", glXP},
                 {"Vista", glVista},
                 {"Windows 7", glWin7},
                 {"Office", glOffice2007}};
    for (const auto& item : items) {
        QAction* a = looks->addAction(QString::fromLatin1(item.Name));
        a->setCheckable(true);
        a->setChecked(grid.Look() == item.Look);
        const TGridLook look = item.Look;
        QObject::connect(a, &QAction::triggered, [&grid, look] { grid.SetLook(look); });
    }
}

void addSchemeItems(QMenu& menu, TQelGridWidget& widget, TQelStringGrid& grid)
{
    const QString filter = QStringLiteral("Visual properties (*.props *.txt);;All files (*)");
    QObject::connect(
        menu.addAction(QStringLiteral("&Save look to file...")), &QAction::triggered,
        [&widget, &grid, filter] {
            const QString file = QFileDialog::getSaveFileName(&widget, QStringLiteral("Save look"),
                                                              QStringLiteral("look.props"), filter);
            if (!file.isEmpty())
                guarded(&widget, QStringLiteral("Save look"), [&] { grid.SaveVisualProps(file); });
        });
    QObject::connect(menu.addAction(QStringLiteral("L&oad look from file...")), &QAction::triggered,
                     [&widget, &grid, filter] {
                         const QString file = QFileDialog::getOpenFileName(
                             &widget, QStringLiteral("Load look"), QString(), filter);
                         if (!file.isEmpty())
                             guarded(&widget, QStringLiteral("Load look"),
                                     [&] { grid.LoadVisualProps(file); });
                     });
}

// The context menu at a point of the grid's window (client coordinates).
void showMenu(TQelGridWidget& widget, TQelStringGrid& grid, const QPoint& pos)
{
    const int col = grid.MouseCoord(pos.x(), pos.y()).X;
    const bool onColumn = col >= grid.FixedCols() && col < grid.ColCount();
    QMenu menu(&widget);
    QAction* left = menu.addAction(QStringLiteral("Swap with the column on the &left"));
    left->setEnabled(onColumn && col - 1 >= grid.FixedCols());
    QObject::connect(left, &QAction::triggered, [&grid, col] { grid.SwapColumns(col - 1, col); });
    QAction* right = menu.addAction(QStringLiteral("Swap with the column on the &right"));
    right->setEnabled(onColumn && col + 1 < grid.ColCount());
    QObject::connect(right, &QAction::triggered, [&grid, col] { grid.SwapColumns(col, col + 1); });
    QObject::connect(menu.addAction(QStringLiteral("Put the columns &back in order")),
                     &QAction::triggered, [&grid] {
                         grid.ResetColumnOrder();
                         grid.ClearColumnOrder();
                     });
    menu.addSeparator();
    addLookItems(menu, grid);
    addSchemeItems(menu, widget, grid);
    menu.exec(widget.viewport()->mapToGlobal(pos));
}

}  // namespace

// A price list of eight columns; dragging a header moves its column, dragging a row's
// code moves the row, the widths and the column order come back from the last run.
void LayoutPage(TQelStringGrid& grid)
{
    const QStringList headers = {"Code",     "Product",  "Category", "Price",
                                 "In stock", "Supplier", "Origin",   "Updated"};
    const QStringList products = {"Apples",  "Pears",   "Plums",   "Cherries",  "Grapes",
                                  "Lemons",  "Oranges", "Walnuts", "Hazelnuts", "Almonds",
                                  "Carrots", "Leeks",   "Onions",  "Potatoes",  "Beetroot"};
    const QStringList categories = {"Fruit",  "Fruit",  "Fruit",  "Fruit", "Fruit",
                                    "Citrus", "Citrus", "Nuts",   "Nuts",  "Nuts",
                                    "Roots",  "Greens", "Greens", "Roots", "Roots"};
    const QStringList suppliers = {"North Farm", "Hill Orchard", "Valley Co-op", "River Mill"};
    const QStringList origins = {"Local", "Regional", "Imported"};
    grid.SetColCount(int(headers.size()));
    grid.SetRowCount(int(products.size()) + 1);
    // The codes are the rows' headers: a row is dragged by its code.
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetFixedColor(clBtnFace);
    grid.SetOptions(grid.Options() + goColSizing + goColMoving + goRowMoving + goRowSelect);
    grid.SetAutoNumAlign(true);  // prices and stock counts to the right
    for (int c = 0; c < headers.size(); ++c)
        grid.SetCells(c, 0, headers[c]);
    for (int i = 0; i < products.size(); ++i) {
        const int r = i + 1;
        grid.SetCells(0, r, QStringLiteral("P-%1").arg(101 + i));
        grid.SetCells(1, r, products[i]);
        grid.SetCells(2, r, categories[i]);
        grid.SetCells(3, r, QString::number(0.8 + 0.35 * ((i * 7) % 11), 'f', 2));
        grid.SetCells(4, r, QString::number((i * 37) % 120));
        grid.SetCells(5, r, suppliers[i % suppliers.size()]);
        grid.SetCells(6, r, origins[(i * 2) % origins.size()]);
        grid.SetCells(7, r,
                      QStringLiteral("2026-%1-%2")
                          .arg(1 + i % 12, 2, 10, QChar(u'0'))
                          .arg(3 + (i * 5) % 25, 2, 10, QChar(u'0')));
    }
    const int widths[] = {60, 110, 90, 70, 80, 120, 90, 100};
    for (int c = 0; c < grid.ColCount(); ++c)
        grid.SetColWidths(c, widths[c]);
    // The layout lives in the per-user settings: the widths load when the window shows
    // the grid and save when it goes (Save); the order loads here and saves at the end.
    grid.ColumnSize().SetLocation(clRegistry);
    grid.ColumnSize().SetKey(QStringLiteral("zelk/griddemo"));
    grid.ColumnSize().SetSection(QStringLiteral("Layout"));
    grid.ColumnSize().SetSave(true);
    guarded(nullptr, QStringLiteral("The saved column order"), [&] { grid.LoadColPositions(); });
    grid.FocusCell(1, 1, true);
}

// The page's window: the context menu, and the column order saved when the program ends.
void LayoutWindow(TQelGridWidget& widget, TQelStringGrid& grid)
{
    // A scroll area hands its viewport's context menu events to itself: the menu is asked of
    // the widget, at a point of the widget, and shown at that point of the grid's client area.
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&widget, &QWidget::customContextMenuRequested, &widget,
                     [&widget, &grid](const QPoint& pos) {
                         showMenu(widget, grid, widget.viewport()->mapFrom(&widget, pos));
                     });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &widget, [&grid] {
        guarded(nullptr, QStringLiteral("Saving the column order"),
                [&] { grid.SaveColPositions(); });
    });
}
