// The grid window for assistive technology: TGridAccessible is the accessible table of a
// TGridWidget, TGridCellAccessible one of its cells.
//
// Table coordinates are those of Qt's item views: rows and columns of the scrollable
// area only, displayed ones (hidden rows and columns are left out); table row 0 is the
// grid's displayed row FixedRows(), table column 0 its displayed column FixedCols(). The
// fixed rows are the column headers, the fixed columns the row headers. A cell inside a
// merged range answers for the whole range: cellAt gives the range's base cell, whose
// extents are the range's.
//
// The children of the table are all displayed cells, headers included, row by row:
// child index = displRow * ColCount() + displCol. Cell interfaces are made on demand and
// registered with QAccessible (the table keeps their ids), so a sheet of a million rows
// costs only the cells that a client asked for. They are dropped when rows or columns
// change (counts, fixed counts, hidden rows or columns) and when the table goes away.
//
// Changes reach the table through Sync, which the widget runs after an event that
// repainted the grid (only while QAccessible is active): the current cell moving is a
// Focus event on its cell while the grid has the keyboard, a new selection a
// SelectionWithin on the table, a changed row or column count a
// QAccessibleTableModelChangeEvent (rows or columns inserted or removed where the grid's
// change notification said, else a reset), and a cell whose shown text changed (of those
// with an interface) NameChanged and a QAccessibleValueChangeEvent. The in-place editor
// is the widget's own QLineEdit or QPlainTextEdit, which Qt makes accessible as an
// editable text with its caret.
//
// InstallGridAccessibleFactory registers the factory once per process; every
// TGridWidget does it when it is made, so each program showing a grid has it.
//
// The events go to QAccessible::updateAccessibility, which passes them on only while a
// platform bridge is active (AT-SPI on X11 with a client listening). The offscreen
// platform has no bridge, so QAccessible::isActive() is false there and Qt drops every
// event, an installed update handler's too; SetGridAccessibleEventSink routes the
// tables' events to a function instead (tests record them so), and the tables then
// follow their grids as if a client listened. Null restores the default.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>

class TCustomGrid;
class TGridWidget;
class TGridCellAccessible;
class TGridAccessibleNotifier;

void InstallGridAccessibleFactory();

using TGridAccessibleEventSink = void (*)(QAccessibleEvent* event);
void SetGridAccessibleEventSink(TGridAccessibleEventSink sink);
// Whether anyone takes the tables' events: an active bridge or a sink.
bool GridAccessibleListening();

class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TGridAccessible(TGridWidget* widget);
    ~TGridAccessible() override;

    TGridWidget* GridWidget() const;
    TCustomGrid* Grid() const;

    // ---- QAccessibleInterface ----
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // ---- QAccessibleTableInterface ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int rowCount() const override;
    int columnCount() const override;
    QString rowDescription(int row) const override;
    QString columnDescription(int column) const override;
    // The selection's cells in the scrollable area; selectedCells lists at most
    // kMaxListedCells of them (row by row), so that selecting a whole large sheet does
    // not make an interface per cell.
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    // A row (column) counts as selected when every scrollable cell of it is.
    int selectedRowCount() const override;
    int selectedColumnCount() const override;
    QList<int> selectedRows() const override;
    QList<int> selectedColumns() const override;
    bool isRowSelected(int row) const override;
    bool isColumnSelected(int column) const override;
    // The grid has one rectangular selection: selecting a row or column replaces it;
    // unselecting is refused.
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    static constexpr int kMaxListedCells = 4096;

    // The interface of a displayed grid cell (made and registered on first use); null
    // outside the grid.
    QAccessibleInterface* GridCell(int displCol, int displRow) const;
    // How many cell interfaces exist now.
    int CellInterfaceCount() const { return int(FCells.size()); }

    // Sends the events for what changed since the last call (see the head of the file).
    void Sync();
    // The grid's change notification: the rows and columns a change touched.
    void CellsChanged(int top, int left);
    // The widget's grid goes or is replaced (gone: destroyed, do not call it).
    void GridReplaced(bool oldGridGone);
    // The widget is being destroyed (called first thing by its destructor): the table lets
    // go of its grid, its cells and the widget, so that nothing reaches the widget while
    // Qt's own destruction of it runs.
    void WidgetDestroying();

private:
    friend class TGridCellAccessible;
    struct TState {
        TCustomGrid* Grid = nullptr;
        int Cols = -1, Rows = -1, FixedCols = -1, FixedRows = -1;
        int HiddenCols = 0, HiddenRows = 0;
        int Col = -1, Row = -1;
        int SelLeft = -1, SelTop = -1, SelRight = -1, SelBottom = -1;
        bool Focused = false;
        bool Editing = false;
    };
    TState currentState() const;
    void dropCells();
    void announceStructure(const TState& was, const TState& now);
    void announceTexts();
    void attachNotifier();
    void detachNotifier(bool gridGone);
    // The selection clipped to the scrollable area, in grid coordinates; false when empty.
    bool dataSelection(int& left, int& top, int& right, int& bottom) const;

    QPointer<TGridWidget> FWidget;
    mutable std::unordered_map<int64_t, QAccessible::Id> FCells;
    TState FLast;
    bool FSynced = false;
    // The topmost row and leftmost column the grid reported changed since the last Sync
    // (-1: none), which is where rows or columns went in or out.
    int FChangedTop = -1;
    int FChangedLeft = -1;
    std::unique_ptr<TGridAccessibleNotifier> FNotifier;
};

class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TGridCellAccessible(TGridAccessible* table, TGridWidget* widget, int displCol, int displRow);

    int DisplCol() const { return FCol; }
    int DisplRow() const { return FRow; }

    // ---- QAccessibleInterface ----
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    // Name and Value: the shown text; Description: a formula's text (a cell that shows
    // the result of a formula).
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // ---- QAccessibleTableCellInterface ----
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

    // The shown text when the last Sync looked (for change events).
    QString FLastText;

private:
    TCustomGrid* grid() const;
    bool isFixed() const;

    TGridAccessible* FTable;
    QPointer<TGridWidget> FWidget;
    int FCol;
    int FRow;
};
