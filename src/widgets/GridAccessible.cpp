/*
 * Exposes a TGridWidget's grid to Qt accessibility as a table whose children are all cells, fixed
 * ones included, row by row. The factory builds a TGridAccessible for each TGridWidget. Cell
 * objects are made on demand by GridCell, registered with QAccessible and cached by display
 * coordinates; the cache is dropped when the grid's structure changes or the grid is replaced. For
 * TQelStringGrid, a notifier records where rows or columns changed. Sync compares a snapshot of
 * the grid with the previous one and sends model, text, selection and focus events, either to the
 * sink or to Qt. Table row and column indices leave out the fixed rows and columns.
 */
#include "GridAccessible.h"

#include "GridWidget.h"
#include "Grids.h"
#include "QelGrid.h"

#include <QAbstractScrollArea>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// Tells the table about the grid's change notifications (row and column operations say
// where they happened there).
class TGridAccessibleNotifier : public TGridChangeNotifier {
public:
    // Registers at once so that CellsChanged starts arriving; Detach must run before the owner
    // goes away.
    TGridAccessibleNotifier(TGridAccessible* owner, TQelStringGrid* grid) : Owner(owner), Grid(grid)
    {
        Grid->RegisterNotifier(this);
    }
    void Detach(bool gridGone)
    {
        // A grid that is already destroyed is not unregistered from, only forgotten.
        if (Grid && !gridGone)
            Grid->UnRegisterNotifier(this);
        Grid = nullptr;
    }
    void CellsChanged(TQelStringGrid* grid, const TGridRect& R) override
    {
        // A change across every column from a row down marks rows going in or out there,
        // one down every row from a column on columns; a change of the whole grid (a
        // load, a recalculation) says nothing about where.
        const bool wholeRows = R.Left <= 0 && R.Right >= grid->ColCount() - 1;
        // Example: 5 columns, 10 rows, R = {0, 3, 4, 9} spans every column from row 3 down, so the
        // top is 3 and the left is -1. A whole-grid R has Top 0 and reports -1 for both.
        const bool wholeCols = R.Top <= 0 && R.Bottom >= grid->RowCount() - 1;
        Owner->CellsChanged(
            wholeRows && R.Top > 0 ? R.Top : -1,
            wholeCols && !wholeRows && R.Left > 0 ? grid->DisplColIndex(R.Left) : -1);
    }

    // The table to inform; the notifier does not own it.
    TGridAccessible* Owner;
    // Null after Detach.
    TQelStringGrid* Grid;
};

namespace {

int64_t cellKey(int displCol, int displRow)
{
    // The row goes in the high 32 bits and the column, as unsigned, in the low ones: column 2, row
    // 3 gives (3 << 32) | 2.
    return (int64_t(displRow) << 32) | uint32_t(displCol);
}

QString shownText(TCustomGrid* grid, int displCol, int displRow)
{
    // TQelStringGrid needs the real column for its shown text; TStringGrid reads by the displayed
    // column; other grids give empty text.
    if (auto* q = dynamic_cast<TQelStringGrid*>(grid))
        return q->GetShownText(q->RealColIndex(displCol), displRow);
    if (auto* s = dynamic_cast<TStringGrid*>(grid))
        return s->Cells(displCol, displRow);
    return QString();
}

// The displayed base cell of the merged range holding the cell (the cell itself when
// it is not merged), and the range's extents.
TGridCoord baseCell(TCustomGrid* grid, int displCol, int displRow, int* colExtent = nullptr,
                    int* rowExtent = nullptr)
{
    TGridCoord base{displCol, displRow};
    TPoint span{0, 0};
    // Only a TQelStringGrid with merges changes the cell; every other cell is its own base, with
    // extents 1 x 1.
    if (auto* q = dynamic_cast<TQelStringGrid*>(grid); q && q->MergeCount() > 0) {
        const int realCol = q->RealColIndex(displCol);
        const TGridCoord b = q->BaseCell(realCol, displRow);
        base = TGridCoord{q->DisplColIndex(b.X), b.Y};
        span = q->CellSpan(realCol, displRow);
    }
    if (colExtent)
        *colExtent = std::max(0, span.X) + 1;
    if (rowExtent)
        *rowExtent = std::max(0, span.Y) + 1;
    return base;
}

// When set, events go here instead of to Qt; while null, QAccessible::updateAccessibility delivers
// them.
TGridAccessibleEventSink gSink = nullptr;

void send(QAccessibleEvent* event)
{
    if (gSink)
        gSink(event);
    else
        QAccessible::updateAccessibility(event);
}

QAccessibleInterface* createGridAccessible(const QString&, QObject* object)
{
    // Any other object gets null, so Qt's other factories can handle it.
    if (auto* w = dynamic_cast<TGridWidget*>(object))
        return new TGridAccessible(w);
    return nullptr;
}

}  // namespace

void SetGridAccessibleEventSink(TGridAccessibleEventSink sink) { gSink = sink; }

// True when a sink is set or Qt has an active accessibility client.
bool GridAccessibleListening() { return gSink || QAccessible::isActive(); }

void InstallGridAccessibleFactory()
{
    // The function-local static makes the installation run once, however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(createGridAccessible);
        return true;
    }();
    (void)installed;
}

// ---------------------------------------------------------------------------
// The table

TGridAccessible::TGridAccessible(TGridWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Table), FWidget(widget)
{
    // The widget keeps this pointer so it can call Sync, WidgetDestroying and GridReplaced.
    widget->SetAccessible(this);
    attachNotifier();
    // Changes count from what the grid shows when a client first asks for it.
    FLast = currentState();
    FSynced = true;
}

TGridAccessible::~TGridAccessible()
{
    detachNotifier(false);
    // The widget's pointer is cleared only while it still points at this table.
    if (FWidget && FWidget->Accessible() == this)
        FWidget->SetAccessible(nullptr);
    dropCells();
}

// After this, Grid() is null, so every query answers as for an empty table and Sync does nothing.
void TGridAccessible::WidgetDestroying()
{
    detachNotifier(false);
    dropCells();
    FWidget = nullptr;
}

TGridWidget* TGridAccessible::GridWidget() const { return FWidget; }

TCustomGrid* TGridAccessible::Grid() const { return FWidget ? FWidget->Grid() : nullptr; }

// Only a TQelStringGrid reports changes. Without a notifier, FChangedTop and FChangedLeft stay -1,
// so any structural change is announced as a model reset.
void TGridAccessible::attachNotifier()
{
    if (auto* q = dynamic_cast<TQelStringGrid*>(Grid()))
        FNotifier = std::make_unique<TGridAccessibleNotifier>(this, q);
}

void TGridAccessible::detachNotifier(bool gridGone)
{
    if (FNotifier)
        FNotifier->Detach(gridGone);
    FNotifier.reset();
}

// FSynced false makes the next Sync a first one, which sends no structure or selection events for
// the switch. FLast is reset so that every comparison sees a change.
void TGridAccessible::GridReplaced(bool oldGridGone)
{
    detachNotifier(oldGridGone);
    dropCells();
    FSynced = false;
    FLast = TState{};
    attachNotifier();
}

void TGridAccessible::dropCells()
{
    // The map is moved out first, so it is already empty while Qt deletes the interfaces.
    const auto cells = std::move(FCells);
    FCells.clear();
    for (const auto& [key, id] : cells)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessible::State TGridAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // goRangeSelect is what lets the user select more than one cell.
    s.multiSelectable = Grid() && Grid()->Options().Contains(goRangeSelect);
    return s;
}

QString TGridAccessible::text(QAccessible::Text t) const
{
    QString s = QAccessibleWidget::text(t);
    // An unnamed widget falls back to its object name.
    if (t == QAccessible::Name && s.isEmpty() && FWidget)
        s = FWidget->objectName();
    return s;
}

int TGridAccessible::childCount() const
{
    const TCustomGrid* g = Grid();
    // A grid of more cells than an int counts offers the first INT32_MAX as children.
    return g ? int(std::min<int64_t>(int64_t(g->ColCount()) * g->RowCount(), INT32_MAX)) : 0;
}

QAccessibleInterface* TGridAccessible::GridCell(int displCol, int displRow) const
{
    const TCustomGrid* g = Grid();
    if (!g || displCol < 0 || displRow < 0 || displCol >= g->ColCount() ||
        displRow >= g->RowCount())
        return nullptr;
    const int64_t key = cellKey(displCol, displRow);
    // Qt may have deleted a cached interface; then accessibleInterface gives null and a fresh cell
    // is registered under the same key.
    if (auto it = FCells.find(key); it != FCells.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second))
            return iface;
    auto* cell =
        new TGridCellAccessible(const_cast<TGridAccessible*>(this), FWidget, displCol, displRow);
    // The text is recorded at creation so that announceTexts reports only later changes.
    cell->FLastText = cell->text(QAccessible::Name);
    FCells[key] = QAccessible::registerAccessibleInterface(cell);
    return cell;
}

QAccessibleInterface* TGridAccessible::child(int index) const
{
    const TCustomGrid* g = Grid();
    if (!g || index < 0 || index >= childCount())
        return nullptr;
    // Children run row by row: with 5 columns, index 12 is column 2, row 2.
    return GridCell(index % g->ColCount(), index / g->ColCount());
}

int TGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = dynamic_cast<const TGridCellAccessible*>(child);
    const TCustomGrid* g = Grid();
    if (!cell || !g || cell->table() != this || !cell->isValid())
        return -1;
    // The inverse of child(): row 2, column 2 of a 5-column grid is 12. A cell of another table,
    // or one past the grid's end, gives -1.
    return cell->DisplRow() * g->ColCount() + cell->DisplCol();
}

QAccessibleInterface* TGridAccessible::childAt(int x, int y) const
{
    TCustomGrid* g = Grid();
    if (!g || !FWidget)
        return nullptr;
    const QPoint p = FWidget->viewport()->mapFromGlobal(QPoint(x, y));
    const TGridCoord c = g->MouseCoord(p.x(), p.y());
    if (c.X < 0 || c.Y < 0)
        return nullptr;
    // A point inside a merged range gives the range's base cell.
    const TGridCoord base = baseCell(g, c.X, c.Y);
    return GridCell(base.X, base.Y);
}

QAccessibleInterface* TGridAccessible::focusChild() const
{
    TCustomGrid* g = Grid();
    if (!g || !FWidget || !FWidget->Focused())
        return nullptr;
    // A visible cell editor has the focus rather than a cell.
    if (QWidget* editor = FWidget->Editor(); editor && editor->isVisible())
        return QAccessible::queryAccessibleInterface(editor);
    const TGridCoord base = baseCell(g, g->Col(), g->Row());
    return GridCell(base.X, base.Y);
}

void* TGridAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* TGridAccessible::cellAt(int row, int column) const
{
    TCustomGrid* g = Grid();
    if (!g || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    // Example: with 1 fixed column and 1 fixed row, cellAt(0, 0) is displayed cell (1, 1). A
    // merged cell gives its base.
    const TGridCoord base = baseCell(g, g->FixedCols() + column, g->FixedRows() + row);
    return GridCell(base.X, base.Y);
}

int TGridAccessible::rowCount() const
{
    const TCustomGrid* g = Grid();
    return g ? g->RowCount() - g->FixedRows() : 0;
}

int TGridAccessible::columnCount() const
{
    const TCustomGrid* g = Grid();
    return g ? g->ColCount() - g->FixedCols() : 0;
}

QString TGridAccessible::rowDescription(int row) const
{
    TCustomGrid* g = Grid();
    if (!g || g->FixedCols() == 0 || row < 0 || row >= rowCount())
        return QString();
    // A row is described by the text of the last fixed column in that row; a grid without fixed
    // columns gives none.
    return shownText(g, g->FixedCols() - 1, g->FixedRows() + row);
}

QString TGridAccessible::columnDescription(int column) const
{
    TCustomGrid* g = Grid();
    if (!g || g->FixedRows() == 0 || column < 0 || column >= columnCount())
        return QString();
    // A column is described by the text of the last fixed row above it.
    return shownText(g, g->FixedCols() + column, g->FixedRows() - 1);
}

bool TGridAccessible::dataSelection(int& left, int& top, int& right, int& bottom) const
{
    const TCustomGrid* g = Grid();
    if (!g || g->SelectionHidden())
        return false;
    const TGridRect s = g->Selection();
    // Clamps the selection to the data cells. It returns false when the selection is hidden or
    // lies wholly in fixed cells, in which case left > right or top > bottom.
    left = std::max(s.Left, g->FixedCols());
    top = std::max(s.Top, g->FixedRows());
    right = std::min(s.Right, g->ColCount() - 1);
    bottom = std::min(s.Bottom, g->RowCount() - 1);
    return left <= right && top <= bottom;
}

int TGridAccessible::selectedCellCount() const
{
    int l, t, r, b;
    if (!dataSelection(l, t, r, b))
        return 0;
    // The product is computed in 64 bits and saturates at INT32_MAX.
    return int(std::min<int64_t>(int64_t(r - l + 1) * (b - t + 1), INT32_MAX));
}

QList<QAccessibleInterface*> TGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    int l, t, r, b;
    if (!dataSelection(l, t, r, b))
        return cells;
    // Lists at most kMaxListedCells cells, row by row.
    for (int row = t; row <= b && cells.size() < kMaxListedCells; ++row)
        for (int col = l; col <= r && cells.size() < kMaxListedCells; ++col)
            if (QAccessibleInterface* cell = GridCell(col, row))
                cells.append(cell);
    return cells;
}

QList<int> TGridAccessible::selectedRows() const
{
    QList<int> rows;
    int l, t, r, b;
    const TCustomGrid* g = Grid();
    // Rows count as selected only when the selection spans every data column; indices are table
    // rows.
    if (!dataSelection(l, t, r, b) || l != g->FixedCols() || r != g->ColCount() - 1)
        return rows;
    for (int row = t; row <= b; ++row)
        rows.append(row - g->FixedRows());
    return rows;
}

QList<int> TGridAccessible::selectedColumns() const
{
    QList<int> cols;
    int l, t, r, b;
    const TCustomGrid* g = Grid();
    // Columns count as selected only when the selection spans every data row.
    if (!dataSelection(l, t, r, b) || t != g->FixedRows() || b != g->RowCount() - 1)
        return cols;
    for (int col = l; col <= r; ++col)
        cols.append(col - g->FixedCols());
    return cols;
}

int TGridAccessible::selectedRowCount() const { return int(selectedRows().size()); }

int TGridAccessible::selectedColumnCount() const { return int(selectedColumns().size()); }

bool TGridAccessible::isRowSelected(int row) const { return selectedRows().contains(row); }

bool TGridAccessible::isColumnSelected(int column) const
{
    return selectedColumns().contains(column);
}

bool TGridAccessible::selectRow(int row)
{
    TCustomGrid* g = Grid();
    if (!g || row < 0 || row >= rowCount())
        return false;
    const int r = g->FixedRows() + row;
    // Replaces the selection with the whole data row; the current cell is not moved here.
    g->SetSelection(TGridRect{g->FixedCols(), r, g->ColCount() - 1, r});
    return true;
}

bool TGridAccessible::selectColumn(int column)
{
    TCustomGrid* g = Grid();
    if (!g || column < 0 || column >= columnCount())
        return false;
    const int c = g->FixedCols() + column;
    g->SetSelection(TGridRect{c, g->FixedRows(), c, g->RowCount() - 1});
    return true;
}

// Selections are single rectangles, so removing one row or column is refused.
bool TGridAccessible::unselectRow(int) { return false; }

bool TGridAccessible::unselectColumn(int) { return false; }

void TGridAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // The table sends these events itself (Sync) and has dropped its cells by then.
}

// ---------------------------------------------------------------------------
// Events

void TGridAccessible::CellsChanged(int top, int left)
{
    // A -1 keeps the position recorded earlier; Sync clears both after each run.
    if (top >= 0)
        FChangedTop = top;
    if (left >= 0)
        FChangedLeft = left;
}

TGridAccessible::TState TGridAccessible::currentState() const
{
    TState s;
    TCustomGrid* g = Grid();
    s.Grid = g;
    if (!g)
        return s;
    // Hidden row and column counts are known only for TQelStringGrid; other grids keep TState's
    // defaults, as does a hidden selection.
    s.Cols = g->ColCount();
    s.Rows = g->RowCount();
    s.FixedCols = g->FixedCols();
    s.FixedRows = g->FixedRows();
    if (auto* q = dynamic_cast<TQelStringGrid*>(g)) {
        s.HiddenCols = q->NumHiddenColumns();
        s.HiddenRows = q->NumHiddenRows();
    }
    s.Col = g->Col();
    s.Row = g->Row();
    if (!g->SelectionHidden()) {
        const TGridRect r = g->Selection();
        s.SelLeft = r.Left;
        s.SelTop = r.Top;
        s.SelRight = r.Right;
        s.SelBottom = r.Bottom;
    }
    s.Focused = FWidget && FWidget->Focused();
    s.Editing = FWidget && FWidget->Editor() && FWidget->Editor()->isVisible();
    return s;
}

void TGridAccessible::announceStructure(const TState& was, const TState& now)
{
    using TChange = QAccessibleTableModelChangeEvent;
    TChange::ModelChangeType type = TChange::ModelReset;
    int first = 0, last = 0;
    const bool sameFrame =
        was.Grid == now.Grid && was.FixedCols == now.FixedCols && was.FixedRows == now.FixedRows;
    const int dRows = now.Rows - was.Rows;
    const int dCols = now.Cols - was.Cols;
    // A row insertion or removal is announced only if the grid, its fixed counts and its column
    // count are unchanged and the notifier saw where. Example: FixedRows 1, Rows 10 to 12,
    // FChangedTop 4 gives RowsInserted, rows 3 to 4.
    if (sameFrame && dCols == 0 && dRows != 0 && FChangedTop >= now.FixedRows) {
        type = dRows > 0 ? TChange::RowsInserted : TChange::RowsRemoved;
        first = FChangedTop - now.FixedRows;
        last = first + std::abs(dRows) - 1;
    } else if (sameFrame && dRows == 0 && dCols != 0 && FChangedLeft >= now.FixedCols) {
        type = dCols > 0 ? TChange::ColumnsInserted : TChange::ColumnsRemoved;
        first = FChangedLeft - now.FixedCols;
        last = first + std::abs(dCols) - 1;
    }
    TChange event(this, type);
    if (type == TChange::RowsInserted || type == TChange::RowsRemoved) {
        event.setFirstRow(first);
        event.setLastRow(last);
    } else if (type != TChange::ModelReset) {
        event.setFirstColumn(first);
        event.setLastColumn(last);
    }
    send(&event);
}

void TGridAccessible::announceTexts()
{
    // Only cells that a client has seen can have changed for it.
    std::vector<QAccessible::Id> ids;
    // The ids are copied first, so the loop stays valid if FCells changes while events are sent.
    ids.reserve(FCells.size());
    for (const auto& [key, id] : FCells)
        ids.push_back(id);
    for (QAccessible::Id id : ids) {
        auto* cell = dynamic_cast<TGridCellAccessible*>(QAccessible::accessibleInterface(id));
        if (!cell || !cell->isValid())
            continue;
        const QString now = cell->text(QAccessible::Name);
        if (now == cell->FLastText)
            continue;
        cell->FLastText = now;
        QAccessibleEvent named(cell, QAccessible::NameChanged);
        // A changed cell gets both a name change and a value change, because both read the shown
        // text.
        send(&named);
        QAccessibleValueChangeEvent value(cell, now);
        send(&value);
    }
}

void TGridAccessible::Sync()
{
    TCustomGrid* g = Grid();
    const TState now = currentState();
    const TState was = FLast;
    FLast = now;
    const bool first = !FSynced;
    FSynced = true;
    // With no grid, the snapshot is still updated but nothing is announced.
    if (!g)
        return;
    const bool structure = was.Grid != now.Grid || was.Cols != now.Cols || was.Rows != now.Rows ||
                           was.FixedCols != now.FixedCols || was.FixedRows != now.FixedRows ||
                           was.HiddenCols != now.HiddenCols || was.HiddenRows != now.HiddenRows;
    // A structural change drops every cell, because old keys may point at other contents; a first
    // Sync announces nothing about the structure.
    if (structure && !first) {
        dropCells();
        announceStructure(was, now);
    } else {
        announceTexts();
    }
    // Change positions apply to one Sync only.
    FChangedTop = FChangedLeft = -1;

    const bool selection = was.SelLeft != now.SelLeft || was.SelTop != now.SelTop ||
                           was.SelRight != now.SelRight || was.SelBottom != now.SelBottom;
    if (selection && !first) {
        QAccessibleEvent event(this, QAccessible::SelectionWithin);
        send(&event);
    }
    // The current cell has the focus while the grid (not its editor) has the keyboard.
    const bool moved = was.Col != now.Col || was.Row != now.Row || structure;
    // Focus comes back when the grid gains it or when its editor closes while the grid keeps it; a
    // structural change also re-announces the current cell.
    const bool regained = now.Focused && (!was.Focused || was.Editing);
    if (now.Focused && !now.Editing && (moved || regained)) {
        const TGridCoord base = baseCell(g, now.Col, now.Row);
        if (QAccessibleInterface* cell = GridCell(base.X, base.Y)) {
            QAccessibleEvent event(cell, QAccessible::Focus);
            send(&event);
        }
    }
}

// ---------------------------------------------------------------------------
// A cell

TGridCellAccessible::TGridCellAccessible(TGridAccessible* table, TGridWidget* widget, int displCol,
                                         int displRow)
    : FTable(table), FWidget(widget), FCol(displCol), FRow(displRow)
{
}

// Null once the widget is gone; every query then treats the cell as invalid.
TCustomGrid* TGridCellAccessible::grid() const { return FWidget ? FWidget->Grid() : nullptr; }

bool TGridCellAccessible::isValid() const
{
    const TCustomGrid* g = grid();
    // Only the upper bounds are checked: a cell stays valid while the grid still has its position,
    // even after its contents moved.
    return g && FCol < g->ColCount() && FRow < g->RowCount();
}

QWindow* TGridCellAccessible::window() const
{
    // The handle of the widget's top-level window.
    return FWidget ? FWidget->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TGridCellAccessible::parent() const { return FTable; }

QAccessibleInterface* TGridCellAccessible::table() const { return FTable; }

bool TGridCellAccessible::isFixed() const
{
    const TCustomGrid* g = grid();
    return g && (FCol < g->FixedCols() || FRow < g->FixedRows());
}

QString TGridCellAccessible::text(QAccessible::Text t) const
{
    TCustomGrid* g = grid();
    if (!isValid())
        return QString();
    switch (t) {
    case QAccessible::Name:
    case QAccessible::Value: return shownText(g, FCol, FRow);
    case QAccessible::Description:
        // A formula's text, where the cell shows what it computes.
        if (auto* q = dynamic_cast<TQelStringGrid*>(g)) {
            const QString stored = q->ReadCellText(q->RealColIndex(FCol), FRow);
            // Shown when the stored text is a formula whose result differs from the text itself.
            if (stored.startsWith(u'=') && stored != shownText(g, FCol, FRow))
                return stored;
        }
        return QString();
    default: return QString();
    }
}

QRect TGridCellAccessible::rect() const
{
    TCustomGrid* g = grid();
    if (!isValid())
        return QRect();
    TRect r = g->CellRect(FCol, FRow);
    // TQelStringGrid supplies the rectangle from CellRectEx instead.
    if (auto* q = dynamic_cast<TQelStringGrid*>(g))
        r = q->CellRectEx(FCol, FRow);
    const QPoint topLeft = FWidget->viewport()->mapToGlobal(QPoint(r.Left, r.Top));
    // The rectangle is in global coordinates, with negative sizes clamped to 0.
    return QRect(topLeft, QSize(std::max(0, r.Width()), std::max(0, r.Height())));
}

QAccessible::Role TGridCellAccessible::role() const
{
    const TCustomGrid* g = grid();
    // A fixed row over a data column is a column header and a fixed column beside a data row is a
    // row header; corner cells that are fixed both ways stay plain cells.
    if (g && FRow < g->FixedRows() && FCol >= g->FixedCols())
        return QAccessible::ColumnHeader;
    if (g && FCol < g->FixedCols() && FRow >= g->FixedRows())
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QAccessible::State TGridCellAccessible::state() const
{
    QAccessible::State s;
    TCustomGrid* g = grid();
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const bool fixed = isFixed();
    s.selectable = !fixed;
    s.focusable = !fixed;
    s.selected = isSelected();
    // Only the base cell of the current cell's merged range is focused, and only while the grid
    // widget has focus.
    if (!fixed && FWidget->Focused()) {
        const TGridCoord base = baseCell(g, g->Col(), g->Row());
        s.focused = base.X == FCol && base.Y == FRow;
    }
    bool editable = g->Options().Contains(goEditing) && !fixed;
    if (auto* q = dynamic_cast<TQelStringGrid*>(g))
        editable = q->IsEditable(FCol, FRow);
    s.readOnly = !editable;
    s.editable = editable;
    const QRect r = rect();
    const QRect view(FWidget->viewport()->mapToGlobal(QPoint(0, 0)), FWidget->viewport()->size());
    // A cell counts as offscreen when its rectangle misses the viewport; a zero-sized rectangle
    // always does.
    s.offscreen = !r.intersects(view);
    return s;
}

void* TGridCellAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    // A cell offers no interface other than the table-cell one.
    return nullptr;
}

bool TGridCellAccessible::isSelected() const
{
    int l, t, r, b;
    if (isFixed() || !FTable->dataSelection(l, t, r, b))
        return false;
    // A fixed cell is never selected, even inside the selection rectangle.
    return FCol >= l && FCol <= r && FRow >= t && FRow <= b;
}

QList<QAccessibleInterface*> TGridCellAccessible::columnHeaderCells() const
{
    QList<QAccessibleInterface*> cells;
    const TCustomGrid* g = grid();
    if (!isValid() || FRow < g->FixedRows())
        return cells;
    // Each fixed row's cell in this column, top to bottom; a cell in a fixed row gets none.
    for (int r = 0; r < g->FixedRows(); ++r)
        if (QAccessibleInterface* cell = FTable->GridCell(FCol, r))
            cells.append(cell);
    return cells;
}

QList<QAccessibleInterface*> TGridCellAccessible::rowHeaderCells() const
{
    QList<QAccessibleInterface*> cells;
    const TCustomGrid* g = grid();
    if (!isValid() || FCol < g->FixedCols())
        return cells;
    // Each fixed column's cell in this row, left to right.
    for (int c = 0; c < g->FixedCols(); ++c)
        if (QAccessibleInterface* cell = FTable->GridCell(c, FRow))
            cells.append(cell);
    return cells;
}

int TGridCellAccessible::columnIndex() const
{
    const TCustomGrid* g = grid();
    return g ? FCol - g->FixedCols() : -1;
}

int TGridCellAccessible::rowIndex() const
{
    const TCustomGrid* g = grid();
    return g ? FRow - g->FixedRows() : -1;
}

int TGridCellAccessible::columnExtent() const
{
    int cols = 1;
    if (TCustomGrid* g = grid(); g && isValid()) {
        const TGridCoord base = baseCell(g, FCol, FRow, &cols);
        // A cell covered by a merge but not its base reports 1; the base reports the whole span,
        // for example 3 for a span of 2.
        if (base.X != FCol || base.Y != FRow)
            return 1;
    }
    return cols;
}

int TGridCellAccessible::rowExtent() const
{
    int cols = 1, rows = 1;
    if (TCustomGrid* g = grid(); g && isValid()) {
        const TGridCoord base = baseCell(g, FCol, FRow, &cols, &rows);
        // Same rule for rows: only the base cell of a merged range reports more than 1.
        if (base.X != FCol || base.Y != FRow)
            return 1;
    }
    return rows;
}
