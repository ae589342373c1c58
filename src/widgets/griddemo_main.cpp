// griddemo: the string grid in a window, a page per feature the workbench does not show.
//   griddemo [--page NAME] [--save FILE] [--grab FILE.png]
// Pages: "grid" (the default: 50 x 1000 cells, editing switched on), "navigation"
// (a sorted list that does not edit: typing jumps to the first row that starts with
// the typed letters; Ctrl+Up/Down move the selected rows; the address of a link under
// the pointer shows as a hint), "Decorations" (every kind of check box and radio button in
// cells: a click on one or Space on the current one works it; and every other cell
// decoration: buttons, bars, stars and the rest; Space or Enter presses the current cell's
// button, a digit or '+'/'-' sets its rating), "Outline" (rows grouped
// under nodes with summary rows and a nested node: a click on a node's glyph, '+'/'-' or
// Right/Left fold and unfold them; quantities and prices edit, and the totals and sums
// follow), "Layout" (columns dragged by their headers or swapped
// from the context menu; widths and order kept between runs; the look saved to and loaded
// from a visual properties file) and "Filters" (a filter drop-down in each header cell and
// a filter edit row under the header) and "Footer" (orders over a floating footer of sums
// and averages that follow typing).  Page names are matched without regard to case.  With
// --save the cells are written to FILE as comma-separated text when the window closes
// (Ctrl+Q closes it too); with --grab the window's picture is written to FILE.png after its
// first paint and the program ends.
#include "QelGrid.h"
#include "QelGridWidget.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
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

// A small picture of the page's own: a framed disc of the colour on a light square.
QImage DemoPicture(QColor color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(color);
    p.drawEllipse(QRectF(1.5, 1.5, side - 3, side - 3));
    return image;
}

// Every other decoration, three to a row under the boxes (rows 12 to 19; column 1 names
// them), the keys in row 20 and a tall scroll bar in column 5. A click on a button (which
// counts its clicks), a star, an option, the expand mark or a scroll bar works it; a thumb
// drags; the comment shows as a hint over its cell, the titled balloon in a balloon window.
void DecorationKinds(TQelStringGrid& grid)
{
    static TGridImageList images;
    if (images.Count() == 0)
        for (QColor c : {QColor(220, 60, 60), QColor(60, 160, 60), QColor(60, 90, 220)})
            images.Add(DemoPicture(c, 16));
    grid.SetGridImages(&images);
    grid.SetRowCount(21);
    // No commas in the names: the page's cells are saved as comma-separated text.
    const QStringList names = {"Bitmap / icon / image list",
                               "Data image / images / picture",
                               "File picture / turned / options",
                               "Buttons / expand mark",
                               "Progress bars / pie",
                               "Range / rating / scroll bar",
                               "Comment / balloon / error mark",
                               "Shapes"};
    for (int i = 0; i < names.size(); ++i)
        grid.SetCells(1, 12 + i, names[i]);
    grid.CreateBitmap(2, 12, false, haBeforeText, vaCenter)->Image = DemoPicture(Qt::red, 16);
    grid.SetCells(2, 12, QStringLiteral("a bitmap"));
    grid.CreateIcon(3, 12, haBeforeText, vaCenter)->Image = DemoPicture(Qt::darkYellow, 16);
    grid.SetCells(3, 12, QStringLiteral("an icon"));
    grid.AddImageIdx(4, 12, 1, haBeforeText, vaCenter);
    grid.SetCells(4, 12, QStringLiteral("image 1"));
    grid.AddDataImage(2, 13, 2, haLeft, vaCenter);
    TCellIntegers* multi = grid.AddMultiImage(3, 13, 0, haLeft, vaCenter);
    for (int i : {0, 1, 2, 1})
        multi->Add(i);
    grid.CreatePicture(4, 13, false, StretchWithAspectRatio, 4, haCenter, vaCenter)->Image =
        DemoPicture(QColor(120, 60, 200), 64);
    const QString file = QDir::temp().filePath(QStringLiteral("griddemo-picture.png"));
    DemoPicture(QColor(0, 150, 150), 20).save(file, "PNG");
    TCellFilePicture* fp =
        grid.CreateFilePicture(2, 14, false, noStretch, 0, haBeforeText, vaCenter);
    fp->Filename = file;
    fp->Width = fp->Height = 20;
    grid.SetCells(2, 14, QStringLiteral("from a file"));
    grid.AddRotated(3, 14, 10, QStringLiteral("turned by 10 degrees"));
    grid.CreateRadio(4, 14, 1, 1)->Strings = {"Yes", "No"};
    grid.AddButton(2, 15, 90, 22, QStringLiteral("Press me"), haLeft, vaCenter);
    grid.CreateBitButton(3, 15, 110, 22, QStringLiteral("With glyph"), haLeft, vaCenter)->Image =
        DemoPicture(Qt::green, 14);
    // Each button counts its clicks beside itself.
    grid.OnButtonClick = [&grid](TObject*, int col, int row) {
        const int clicks = grid.ReadRealCellText(col, row).mid(1).toInt() + 1;
        grid.SetCells(col, grid.DisplRowIndex(row), QStringLiteral("\u00D7%1").arg(clicks));
    };
    grid.SetCells(4, 15, QStringLiteral("expands the row"));
    grid.AddExpand(4, 15, 60);
    grid.SetCells(2, 16, QStringLiteral("65"));
    grid.AddProgress(2, 16, RGBColor(0, 120, 215), RGBColor(230, 230, 230));
    grid.SetCells(3, 16, QStringLiteral("40"));
    grid.AddQelProgress(3, 16, 0, 100);
    grid.SetCells(4, 16, QStringLiteral("70 % done"));
    grid.AddProgressPie(4, 16, RGBColor(200, 80, 0), 70);
    grid.SetCells(2, 17, QStringLiteral("-4"));
    grid.AddRangeIndicator(2, 17, 10, RGBColor(220, 40, 40), RGBColor(40, 160, 40), true);
    grid.SetCells(3, 17, QStringLiteral("2"));
    grid.AddRating(3, 17, 5, RGBColor(250, 190, 0), RGBColor(225, 225, 225));
    // Three lines in a row of one: the arrows step them a line at a time.
    grid.SetCells(4, 17, QStringLiteral("First of three lines\r\nthe second\r\nthe third"));
    grid.AddScrollBar(4, 17, true);
    grid.SetCells(2, 18, QStringLiteral("a comment"));
    grid.AddComment(2, 18, QStringLiteral("A comment on this cell"));
    grid.SetCells(3, 18, QStringLiteral("a balloon"));
    grid.AddBalloon(3, 18, QStringLiteral("Balloon"), QStringLiteral("Its text"), biInfo);
    grid.SetCells(4, 18, QStringLiteral("a wrnog word"));
    grid.AddMarker(4, 18, 2, 5);
    grid.AddShape(2, 19, csStar, RGBColor(250, 200, 0), RGBColor(120, 90, 0), haLeft, vaCenter);
    grid.SetCells(2, 19, QStringLiteral("a star"));
    grid.AddShape(3, 19, csCircle, RGBColor(60, 160, 60), RGBColor(20, 90, 20), haLeft, vaCenter);
    grid.SetCells(3, 19, QStringLiteral("a circle"));
    grid.AddShape(4, 19, csArrowRight, RGBColor(60, 90, 220), clNone, haLeft, vaCenter);
    grid.SetCells(4, 19, QStringLiteral("an arrow"));
    // The keys, on the current cell: the arrows stay the grid's, so no cell traps the cursor.
    grid.SetCells(1, 20, QStringLiteral("Keys"));
    grid.SetCells(2, 20, QStringLiteral("Space: box or radio"));
    grid.SetCells(3, 20, QStringLiteral("Space / Enter: button"));
    grid.SetCells(4, 20, QStringLiteral("0-5 / + / -: rating"));
    // Beside them a tall cell (rows 17 to 20 merged) whose scroll bar has room for a thumb.
    grid.SetColCount(6);
    grid.SetColWidths(5, 170);
    grid.SetCells(5, 0, QStringLiteral("Scroll bar"));
    grid.MergeCells(5, 17, 1, 4);
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral("Line %1 of thirty").arg(i);
    grid.SetCells(5, 17, lines.join(QStringLiteral("\r\n")));
    grid.AddScrollBar(5, 17, true);
}

// Every kind of check box and radio button, in each of its states; column 1 names the
// kind. A click on a box or the Space key works it. The rows below show the other
// decorations.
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
    DecorationKinds(grid);
}

// A group of the Outline page: the real rows of its items and of its summary row.
struct TOutlineSum {
    std::vector<int> ItemRows;
    int SummaryRow = -1;
};

// Cells the page computes or leaves empty take no typing: from column `from` on.
void ReadOnlyCells(TQelStringGrid& grid, int row, int from)
{
    for (int c = from; c < grid.ColCount(); ++c)
        grid.GetCellProperties(c, row)->FReadOnly = true;
}

// The quantity or price of an item row is being set to `value`: the row's total and its
// group's sums follow (rows folded away count too: they are read by their real index).
void UpdateOutlineSums(TQelStringGrid& grid, const std::vector<TOutlineSum>& sums, int col, int row,
                       const QString& value)
{
    const int realRow = grid.RealRowIndex(row);
    for (const TOutlineSum& g : sums) {
        if (std::find(g.ItemRows.begin(), g.ItemRows.end(), realRow) == g.ItemRows.end())
            continue;
        auto cell = [&](int c, int r) {
            return (c == col && r == realRow ? value : grid.ReadRealCellText(c, r)).trimmed();
        };
        bool qtyOk = false, priceOk = false;
        const int qty = cell(2, realRow).toInt(&qtyOk);
        const double price = cell(3, realRow).toDouble(&priceOk);
        grid.SetCells(4, row, qtyOk && priceOk ? QString::number(qty * price, 'f', 2) : QString());
        int qtySum = 0;
        double total = 0;
        for (int r : g.ItemRows) {
            qtySum += cell(2, r).toInt();
            total += cell(4, r).toDouble();
        }
        const int summary = grid.DisplRowIndex(g.SummaryRow);
        grid.SetCells(2, summary, QString::number(qtySum));
        grid.SetCells(4, summary, QString::number(total, 'f', 2));
    }
}

// The Outline page's lines under headers and over summaries, and its column widths.
void OutlineLook(TQelStringGrid& grid)
{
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
    for (int c = 2; c < grid.ColCount(); ++c)
        grid.SetColWidths(c, 80);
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
    grid.SetOptions(grid.Options() + goColSizing + goEditing);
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
    // The real rows of each group's items and of its summary row: an edited quantity or
    // price gives its row a new total and its group new sums.
    auto sums = std::make_shared<std::vector<TOutlineSum>>();
    auto itemRow = [&](int row, const Item& it) {
        sums->back().ItemRows.push_back(row);
        grid.SetCells(1, row, QString::fromLatin1(it.name));
        grid.SetCells(2, row, QString::number(it.qty));
        grid.SetCells(3, row, QString::number(it.price, 'f', 2));
        grid.SetCells(4, row, QString::number(it.qty * it.price, 'f', 2));
        grid.GetCellProperties(4, row)->FReadOnly = true;  // the total follows
    };
    // Nodes are added after the texts: a node's row and span are real rows.
    struct NodeAt {
        int row, span;
    };
    std::vector<NodeAt> nodes;
    int row = 1;
    for (const Group& g : groups) {
        const int head = row;
        sums->push_back({});
        grid.SetCells(1, row, QString::fromLatin1(g.name));
        ReadOnlyCells(grid, head, 2);
        paintRow(row++, headerColor, true);
        int qty = 0;
        double total = 0;
        for (int i = 0; i < int(g.items.size()); ++i) {
            if (i == g.nestAfter && !g.nested.empty()) {
                const int nestHead = row;
                ReadOnlyCells(grid, nestHead, 2);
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
        sums->back().SummaryRow = row;
        ReadOnlyCells(grid, row, 1);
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
    OutlineLook(grid);
    grid.OnCellValidate = [&grid, sums](TObject*, int col, int row, QString& value, bool&) {
        if (col == 2 || col == 3)
            UpdateOutlineSums(grid, *sums, col, row, value);
    };
    grid.FocusCell(1, 1, true);
}

// A list of orders with a filter drop-down in each header cell (a click on the glyph at a
// header's right, or Alt+Down in a column, lists the column's values; choosing one shows
// only its rows, and the edit row shows the chosen value; "(All)" brings them back) and a
// filter edit row under the header: a click in a cell of row 1 takes a text the column's
// values must contain, the glyph at the cell's left chooses how (starts with, ends with,
// contains, equal, ...).
void FiltersPage(TQelStringGrid& grid)
{
    const QStringList names = {"Anna",  "Bjorn", "Carla", "Dmitri", "Elena", "Frank",
                               "Greta", "Hanna", "Ivan",  "Jonas",  "Karin", "Lars",
                               "Maria", "Nils",  "Olga",  "Petra",  "Rosa",  "Sven"};
    const QStringList cities = {"Oslo", "Bergen", "Tromso", "Oslo", "Bergen", "Stavanger"};
    const QStringList states = {"open", "shipped", "paid"};
    grid.SetColCount(5);
    grid.SetFixedCols(0);
    grid.SetRowCount(int(names.size()) + 2);
    grid.SetFixedRows(2);
    grid.SetFixedColor(clBtnFace);
    grid.SetOptions(grid.Options() + goColSizing);
    grid.SetDefaultRowHeight(22);
    const QStringList header = {"Customer", "City", "Qty", "Price", "Status"};
    for (int c = 0; c < header.size(); ++c)
        grid.SetCells(c, 0, header[c]);
    for (int i = 0; i < names.size(); ++i) {
        const int row = i + 2;
        grid.SetCells(0, row, names[i]);
        grid.SetCells(1, row, cities[i % cities.size()]);
        grid.SetCells(2, row, QString::number(1 + (i * 7) % 12));
        grid.SetCells(3, row, QString::number(2.5 + (i * 13) % 40, 'f', 2));
        grid.SetCells(4, row, states[(i * 5) % states.size()]);
    }
    grid.SetFilterDropDownAuto(true);
    grid.SetFilterDropDownRow(0);
    grid.SetFilterDropDownColumns(fdAll);
    grid.FilterDropDown().SetAutoSize(true);
    grid.FilterEdit().SetEnabled(true);
    grid.FilterEdit().SetRow(1);
    grid.FilterEdit().SetColumns(fdAll);
    grid.FilterEdit().SetColor(0x00E6FFFF);  // light yellow
    // What is typed into the edit row is looked for without regard to case.
    grid.OnFilterEditUpdate = [&grid](TObject*, int col, const QString&, TFilterType) {
        if (grid.Filter().HasFilter(col))
            grid.Filter().ColumnFilter(col).SetCaseSensitive(false);
    };
    grid.SetColWidths(0, 130);
    for (int c = 1; c < grid.ColCount(); ++c)
        grid.SetColWidths(c, 110);
    grid.FocusCell(0, 2, true);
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

// The Layout page (griddemo_layout.cpp): the grid, then its window.
void LayoutPage(TQelStringGrid& grid);
void LayoutWindow(TQelGridWidget& widget, TQelStringGrid& grid);

int main(int argc, char** argv)
{
    // --help needs no window system: answered before the application connects to one.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: griddemo [--page grid|navigation|Decorations|Outline|Layout|Filters|"
                "Footer] [--save FILE] [--grab FILE.png]\n");
            return 0;
        }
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
            std::fprintf(stderr,
                         "usage: griddemo [--page "
                         "grid|navigation|Decorations|Outline|Layout|Filters|Footer] [--save "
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
    } else if (pageKey == QStringLiteral("layout")) {
        LayoutPage(grid);
    } else if (pageKey == QStringLiteral("filters")) {
        FiltersPage(grid);
    } else if (pageKey == QStringLiteral("footer")) {
        FooterPage(grid);
    } else {
        std::fprintf(stderr,
                     "griddemo: no page \"%s\" (pages: grid, navigation, Decorations, Outline, "
                     "Layout, Filters, Footer)\n",
                     qPrintable(page));
        return 2;
    }

    TQelGridWidget widget(&grid);
    widget.setWindowTitle(pageKey == QStringLiteral("grid") ? QStringLiteral("griddemo")
                                                            : QStringLiteral("griddemo - ") + page);
    widget.resize(900, 600);
    if (pageKey == QStringLiteral("layout"))
        LayoutWindow(widget, grid);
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
