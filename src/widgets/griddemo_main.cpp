// griddemo: the string grid in a window, a page per feature the workbench does not show.
//   griddemo [--page NAME] [--save FILE] [--grab FILE.png]
// Pages: "grid" (the default: 50 x 1000 cells, editing switched on), "navigation"
// (a sorted list that does not edit: typing jumps to the first row that starts with
// the typed letters; Ctrl+Up/Down move the selected rows; the address of a link under
// the pointer shows as a hint), "Decorations" (every kind of check box and radio button in
// cells: a click on one or Space on the current one works it) and "Outline" (rows grouped
// under nodes with summary rows and a nested node: a click on a node's glyph, '+'/'-' or
// Right/Left fold and unfold them), "Footer" (orders over a floating footer of sums and
// averages that follow typing).  Page names are matched without regard to case.  With
// --save the cells are written to FILE as comma-separated text when the window closes
// (Ctrl+Q closes it too); with --grab the window's picture is written to FILE.png after its
// first paint and the program ends.
#include "QelGrid.h"
#include "QelGridWidget.h"

#include <QApplication>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

// 50 x 1000 cells named by their row and column, editing on.
void GridPage(TQelStringGrid& grid)
{
    grid.SetColCount(50);
    grid.SetRowCount(1000);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetOptions(grid.Options() + goEditing + goColSizing + goRowSizing + goThumbTracking);
    grid.SetFixedColor(clBtnFace);
    grid.Navigation().SetAllowInsertRow(true);
    grid.Navigation().SetAllowDeleteRow(true);
    grid.Navigation().SetAllowClipboardShortCuts(true);
    grid.SetShowHint(true);
    grid.SetHintShowLargeText(true);
    grid.BeginUpdate();
    for (int col = 1; col < grid.ColCount(); ++col) {
        // Column headers A .. Z, AA .. AX.
        QString name;
        for (int n = col; n > 0; n = (n - 1) / 26)
            name.prepend(QChar(u'A' + (n - 1) % 26));
        grid.SetCells(col, 0, name);
    }
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.SetCells(0, row, QString::number(row));
        for (int col = 1; col < grid.ColCount(); ++col)
            grid.SetCells(col, row, QStringLiteral("R%1C%2").arg(row).arg(col));
    }
    grid.EndUpdate();
}

// A list sorted on its first column that does not edit: typed letters find the first
// row that starts with them, Ctrl+Up/Down move the selected rows, a link's address is
// the hint under the pointer.
void NavigationPage(TQelStringGrid& grid)
{
    const QStringList names = {"Oak",    "Birch",  "Maple",  "Ash",    "Beech", "Cedar",  "Elm",
                               "Fir",    "Hazel",  "Larch",  "Linden", "Pine",  "Poplar", "Rowan",
                               "Spruce", "Walnut", "Willow", "Yew",    "Alder", "Cherry"};
    grid.SetColCount(4);
    grid.SetRowCount(int(names.size()) + 1);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetFixedColor(clBtnFace);
    grid.SetOptions(grid.Options() + goColSizing + goRowSelect);
    grid.SetCells(0, 0, QStringLiteral("Tree"));
    grid.SetCells(1, 0, QStringLiteral("Height (m)"));
    grid.SetCells(2, 0, QStringLiteral("Leaf"));
    grid.SetCells(3, 0, QStringLiteral("More"));
    for (int i = 0; i < names.size(); ++i) {
        grid.SetCells(0, i + 1, names[i]);
        grid.SetCells(1, i + 1, QString::number(10 + (i * 7) % 31));
        static const QStringList conifers = {"Cedar", "Fir", "Larch", "Pine", "Spruce", "Yew"};
        grid.SetCells(
            2, i + 1,
            conifers.contains(names[i]) ? QStringLiteral("needle") : QStringLiteral("broad"));
        grid.SetCells(3, i + 1,
                      QStringLiteral("<a href=\"https://example.org/trees/%1\">about</a>")
                          .arg(names[i].toLower()));
    }
    grid.SortSettings().Show = true;
    grid.SortSettings().Column = 0;
    grid.QuickSort(0, 1, grid.RowCount() - 1);
    grid.Navigation().SetAutoGotoWhenSorted(true);
    grid.Navigation().SetAutoGotoIncremental(true);
    grid.Navigation().SetCursorMoveRows(true);
    grid.Navigation().SetKeepHorizScroll(true);
    grid.SetShowHint(true);
    grid.SetAnchorHint(true);
    for (int col = 0; col < grid.ColCount(); ++col)
        grid.SetColWidths(col, 120);
}

// Every kind of check box and radio button, in each of its states; column 1 names the
// kind. A click on a box or the Space key works it.
void DecorationsPage(TQelStringGrid& grid)
{
    grid.SetColCount(5);
    grid.SetRowCount(12);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetFixedColor(clBtnFace);
    grid.SetVAlignment(vtaCenter);
    grid.SetWordWrap(false);  // single lines, centred beside their glyphs
    grid.SetOptions(grid.Options() + goEditing + goColSizing);
    grid.SetDefaultRowHeight(26);
    grid.SetColWidths(0, 40);
    grid.SetColWidths(1, 200);
    for (int col = 2; col < 5; ++col)
        grid.SetColWidths(col, 150);
    const QStringList headers = {"", "Kind", "Unchecked", "Checked", "Grayed / more"};
    for (int col = 0; col < 5; ++col)
        grid.SetCells(col, 0, headers[col]);
    const QStringList kinds = {"Check box",
                               "Data check box (text Y / N)",
                               "Virtual check box",
                               "Tri-state check box",
                               "Radio buttons of a column",
                               "",
                               "",
                               "Check box with text",
                               "Radio buttons of a row",
                               "Read-only check box",
                               "Radio buttons, no group"};
    for (int i = 0; i < kinds.size(); ++i)
        grid.SetCells(1, i + 1, kinds[i]);
    grid.AddCheckBox(2, 1, false, false);
    grid.AddCheckBox(3, 1, true, false);
    grid.AddCheckBox(2, 2, false, true);
    grid.AddCheckBox(3, 2, true, true);
    grid.SetCells(2, 3, grid.CheckFalse());
    grid.SetCells(3, 3, grid.CheckTrue());
    grid.AddVirtCheckBox(2, 3);
    grid.AddVirtCheckBox(3, 3);
    grid.AddCheckBox(2, 4, cbUnchecked);
    grid.AddCheckBox(3, 4, cbChecked);
    grid.AddCheckBox(4, 4, cbGrayed);
    // A radio button unchecks the run of buttons above and below it in its column.
    const QStringList levels = {"Low", "Normal", "High"};
    for (int row = 5; row < 8; ++row) {
        grid.SetCells(3, row, levels[row - 5]);
        grid.AddRadioButtonGroup(3, row, rgCol, row == 6);
        grid.AddRadioButtonGroup(2, row, rgCol, false);
    }
    grid.SetCells(2, 8, QStringLiteral("Send a copy"));
    grid.SetCells(3, 8, QStringLiteral("Keep a copy"));
    grid.AddCheckBox(2, 8, false, false);
    grid.AddCheckBox(3, 8, true, false);
    grid.SetCells(2, 9, QStringLiteral("Small"));
    grid.SetCells(3, 9, QStringLiteral("Medium"));
    grid.SetCells(4, 9, QStringLiteral("Large"));
    for (int col = 2; col < 5; ++col)
        grid.AddRadioButtonGroup(col, 9, rgRow, col == 3);
    grid.AddCheckBox(2, 10, false, false);
    grid.AddCheckBox(3, 10, true, false);
    grid.GetCellProperties(2, 10)->FReadOnly = true;
    grid.GetCellProperties(3, 10)->FReadOnly = true;
    grid.AddRadioButtonGroup(2, 11, rgNone, false);
    grid.AddRadioButtonGroup(3, 11, rgNone, true);
    grid.AddRadioButtonGroup(4, 11, rgNone, true);
}

// The rows of a grouped sheet: group headers (nodes) over their rows, a summary row
// after each group, and a nested node inside the first group. Column 0 holds the nodes;
// the group's name is in column 1 of its header.
void OutlinePage(TQelStringGrid& grid)
{
    struct Item {
        const char* name;
        int qty;
        double price;
    };
    struct Group {
        const char* name;
        std::vector<Item> items;
        // A nested group after the first `nestAfter` items (none when nested is empty).
        const char* nestedName;
        std::vector<Item> nested;
        int nestAfter;
    };
    const std::vector<Group> groups = {
        {"Fruit",
         {{"Apples", 12, 0.45}, {"Pears", 8, 0.60}, {"Plums", 20, 0.25}},
         "Citrus",
         {{"Lemons", 6, 0.50}, {"Limes", 9, 0.40}},
         2},
        {"Vegetables",
         {{"Carrots", 30, 0.10}, {"Leeks", 5, 0.90}, {"Onions", 25, 0.15}},
         "",
         {},
         0},
        {"Bread", {{"Rye", 4, 2.80}, {"Spelt", 3, 3.20}}, "", {}, 0},
    };
    const TColor headerColor = 0x00F5E8DC;   // light blue
    const TColor summaryColor = 0x00DCF5F5;  // light yellow
    const int cols = 5;
    grid.SetColCount(cols);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetFixedColor(clBtnFace);
    grid.SetOptions(grid.Options() + goColSizing);
    grid.SetDefaultRowHeight(22);
    const QStringList header = {"", "Item", "Qty", "Price", "Total"};
    int rows = 1;
    for (const Group& g : groups)
        rows += 2 + int(g.items.size()) + (g.nested.empty() ? 0 : 1 + int(g.nested.size()));
    grid.SetRowCount(rows);
    for (int c = 0; c < cols; ++c)
        grid.SetCells(c, 0, header[c]);
    auto paintRow = [&](int row, TColor color, bool bold) {
        for (int c = 1; c < cols; ++c) {
            TCellProperties* p = grid.GetCellProperties(c, row);
            p->FBrushColor = color;
            if (bold)
                p->FFontStyle = p->FFontStyle + fsBold;
        }
    };
    auto itemRow = [&](int row, const Item& it) {
        grid.SetCells(1, row, QString::fromLatin1(it.name));
        grid.SetCells(2, row, QString::number(it.qty));
        grid.SetCells(3, row, QString::number(it.price, 'f', 2));
        grid.SetCells(4, row, QString::number(it.qty * it.price, 'f', 2));
    };
    // Nodes are added after the texts: a node's row and span are real rows.
    struct NodeAt {
        int row, span;
    };
    std::vector<NodeAt> nodes;
    int row = 1;
    for (const Group& g : groups) {
        const int head = row;
        grid.SetCells(1, row, QString::fromLatin1(g.name));
        paintRow(row++, headerColor, true);
        int qty = 0;
        double total = 0;
        for (int i = 0; i < int(g.items.size()); ++i) {
            if (i == g.nestAfter && !g.nested.empty()) {
                const int nestHead = row;
                grid.SetCells(1, row++, QString::fromLatin1(g.nestedName));
                for (const Item& it : g.nested) {
                    itemRow(row++, it);
                    qty += it.qty;
                    total += it.qty * it.price;
                }
                nodes.push_back({nestHead, row - nestHead});
            }
            itemRow(row++, g.items[i]);
            qty += g.items[i].qty;
            total += g.items[i].qty * g.items[i].price;
        }
        nodes.push_back({head, row - head});
        grid.SetCells(1, row, QStringLiteral("Sum"));
        grid.SetCells(2, row, QString::number(qty));
        grid.SetCells(4, row, QString::number(total, 'f', 2));
        auto* mark = new TCellGraphic;
        mark->FCellType = ctSummary;
        grid.SetCellGraphic(0, row, mark);
        paintRow(row++, summaryColor, false);
    }
    for (const NodeAt& n : nodes)
        grid.AddNode(n.row, n.span);
    grid.Grouping().SetHeaderUnderline(true);
    grid.Grouping().SetHeaderLineColor(0x00B48246);  // steel blue
    grid.Grouping().SetHeaderLineWidth(1);
    grid.Grouping().SetSummaryLine(true);
    grid.Grouping().SetSummaryLineWidth(1);
    grid.Grouping().SetSummaryLineColor(clGray);
    // The glyph in the top-left cell folds and unfolds every group at once.
    grid.MouseActions().SetNodeAllExpandContract(true);
    grid.SetColWidths(0, 44);
    grid.SetColWidths(1, 140);
    for (int c = 2; c < cols; ++c)
        grid.SetColWidths(c, 80);
    grid.FocusCell(1, 1, true);
}

// ---- the floating footer ----
// 500 order rows below a footer row that stays at the bottom: sums and averages of the
// columns, kept up to date while a number is typed (and when it is committed).
void FooterPage(TQelStringGrid& grid)
{
    const int rows = 500;
    grid.SetColCount(6);
    grid.SetRowCount(rows + 2);  // the header row, the orders, the footer row
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetOptions(grid.Options() + goEditing + goColSizing + goThumbTracking);
    grid.SetDefaultColWidth(110);
    grid.SetColWidths(0, 60);
    grid.SetAutoNumAlign(true);
    const QStringList headers = {QStringLiteral("Order"),        QStringLiteral("Qty (sum)"),
                                 QStringLiteral("Price (avg)"),  QStringLiteral("Amount (sum)"),
                                 QStringLiteral("Weight (avg)"), QStringLiteral("Rows (count)")};
    grid.BeginUpdate();
    for (int c = 0; c < headers.size(); ++c)
        grid.SetCells(c, 0, headers[c]);
    for (int r = 1; r <= rows; ++r) {
        const int qty = (r * 7) % 13 + 1;
        const double price = ((r * 37) % 500) / 10.0 + 1;
        grid.SetCells(0, r, QString::number(r));
        grid.SetCells(1, r, QString::number(qty));
        grid.SetCells(2, r, QString::asprintf("%.2f", price));
        grid.SetCells(3, r, QString::asprintf("%.2f", qty * price));
        grid.SetCells(4, r, QString::asprintf("%.2f", (r % 9) * 0.5 + 0.25));
        grid.SetCells(5, r, QStringLiteral("order %1").arg(r));
    }
    grid.EndUpdate();
    TFloatingFooter& footer = grid.FloatingFooter();
    footer.SetBorderColor(clGray);
    footer.SetVisible(true);
    grid.SetCells(0, grid.RowCount() - 1, QStringLiteral("Total"));
    const TColumnCalcType kinds[] = {acSUM, acAVG, acSUM, acAVG, acCOUNT};
    for (int c = 1; c <= 5; ++c)
        footer.SetColumnCalc(c, kinds[c - 1]);
    // The cell holds the typed text as it grows: its column's figure follows at once.
    grid.OnEditChange = [&grid](TObject*, int col, int row, const QString&) {
        grid.NotifyCellsChanged(GridRect(grid.RealColIndex(col), row, grid.RealColIndex(col), row));
    };
    // --save writes the footer row too, with the header row and the order numbers.
    grid.SetSaveFixedCells(true);
    grid.FocusCell(1, 1, true);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString saveTo, grabTo, page = QStringLiteral("grid");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--save") && i + 1 < args.size()) {
            saveTo = args[++i];
        } else if (args[i] == QStringLiteral("--grab") && i + 1 < args.size()) {
            grabTo = args[++i];
        } else if (args[i] == QStringLiteral("--page") && i + 1 < args.size()) {
            page = args[++i];
        } else {
            std::fprintf(
                stderr,
                "usage: griddemo [--page grid|navigation|Decorations|Outline|Footer] [--save "
                "FILE] [--grab FILE.png]\n");
            return 2;
        }
    }

    TQelStringGrid grid;
    const QString pageKey = page.toLower();
    if (pageKey == QStringLiteral("grid")) {
        GridPage(grid);
    } else if (pageKey == QStringLiteral("navigation")) {
        NavigationPage(grid);
    } else if (pageKey == QStringLiteral("decorations")) {
        DecorationsPage(grid);
    } else if (pageKey == QStringLiteral("outline")) {
        OutlinePage(grid);
    } else if (pageKey == QStringLiteral("footer")) {
        FooterPage(grid);
    } else {
        std::fprintf(stderr,
                     "griddemo: no page \"%s\" (pages: grid, navigation, Decorations, Outline, "
                     "Footer)\n",
                     qPrintable(page));
        return 2;
    }

    TQelGridWidget widget(&grid);
    widget.setWindowTitle(pageKey == QStringLiteral("grid") ? QStringLiteral("griddemo")
                                                            : QStringLiteral("griddemo - ") + page);
    widget.resize(900, 600);
    QShortcut quit(QKeySequence(QStringLiteral("Ctrl+Q")), &widget);
    quit.setContext(Qt::ApplicationShortcut);
    QObject::connect(&quit, &QShortcut::activated, &widget, &QWidget::close);
    widget.show();
    if (!grabTo.isEmpty()) {
        // The picture after the first paint, then the end.
        QTimer::singleShot(0, &widget, [&] {
            if (!widget.grab().save(grabTo, "PNG")) {
                std::fprintf(stderr, "griddemo: cannot write %s\n", qPrintable(grabTo));
                app.exit(1);
                return;
            }
            widget.close();
        });
    }
    const int rc = app.exec();
    widget.SetGrid(nullptr);
    if (!saveTo.isEmpty()) {
        try {
            grid.SaveToCSV(saveTo);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "griddemo: cannot save %s: %s\n", qPrintable(saveTo), e.what());
            return 1;
        }
    }
    return rc;
}
