/// @file
/// How the formula layer sees a grid.  The evaluator reads cells only through
/// ICellSource; the spreadsheet grid implements it, tests use a small fake.
/// All indices are grid indices (fixed rows and columns counted, 0-based).
#pragma once

#include "CellNames.h"
#include "FormulaValue.h"
#include "FreeNotify.h"

#include <QString>
#include <QStringView>
#include <Types.h>
#include <cstdint>
#include <vector>

/// Symbolic cell names ("PRICE") of one grid.  Unsorted, searched without
/// regard to ASCII letter case, first match wins.  Positions are full 32-bit
/// grid coordinates.  A name must start with an ASCII letter, hold only ASCII
/// letters, digits and "_", and must not read as a cell reference in either
/// notation ("B2", "AA10", "R1C1", "$A$1"); Add and SetName refuse others.
class TCellNameList {
public:
    /// One name and the cell it stands for.
    struct TEntry {
        /// The name as given (its letter case kept).
        QString Name;
        /// The cell, in grid coordinates.
        TGridCoord Cell;
    };

    /// True when `name` may be given to a cell (see above).
    static bool IsValidName(QStringView name);

    /// The number of names.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// Appends an entry; returns its 0-based index, or -1 when the name is refused.
    int Add(const QString& name, TGridCoord cell);
    /// 0-based index of the first entry named `name` (ASCII case-insensitive), or -1.
    int IndexOf(QStringView name) const;
    /// The name at 0-based `index`.
    const QString& Name(int index) const { return FItems.at(index).Name; }
    /// The cell of the name at 0-based `index`.
    TGridCoord Cell(int index) const { return FItems.at(index).Cell; }
    /// Renaming refuses invalid names (returns false, the entry keeps its name).
    bool SetName(int index, const QString& name);
    /// Moves the name at 0-based `index` to `cell`.
    void SetCell(int index, TGridCoord cell) { FItems.at(index).Cell = cell; }
    /// Removes the entry at 0-based `index`.
    void Delete(int index);
    /// Removes every name.
    void Clear() { FItems.clear(); }
    /// Every entry, in the order they were added.
    const std::vector<TEntry>& Entries() const { return FItems; }

private:
    std::vector<TEntry> FItems;
};

/// Calculation state of a cell as far as formulas care.
enum TFormulaCalcState : uint8_t {
    fcsNotCalculated,  ///< no cached value: a formula cell reads as its text
    fcsValue,          ///< a cached value is current
    fcsError           ///< the cell's formula failed; reads as its text
};

/// A grid as the formula evaluator reads it: geometry, cell texts, cached values,
/// hidden rows and cell names.
class ICellSource : public TFreeNotifier {
public:
    ~ICellSource() override = default;

    /// The number of columns; counts here include the fixed rows and columns.
    virtual int32_t ColCount() const = 0;
    /// The number of rows, fixed rows included.
    virtual int32_t RowCount() const = 0;
    /// The number of fixed columns.
    virtual int32_t FixedCols() const = 0;
    /// The number of fixed rows.
    virtual int32_t FixedRows() const = 0;

    /// The text of a cell as the grid shows it to formulas (ReadCellText:
    /// through the base cell of a merged area); may be wide-encoded.  Only
    /// called for cells inside the grid.
    virtual QString ReadCellText(int32_t col, int32_t row) const = 0;

    /// The calculation state of a cell and, for fcsValue, its cached value.
    /// A check state or any other flag that is not a formula cache must not
    /// be answered as fcsValue.  Only called for cells inside the grid.
    virtual TFormulaCalcState GetCalcValue(int32_t col, int32_t row,
                                           TFormulaValue& value) const = 0;

    /// A quick read for the common case: true with the number when the cell
    /// reads as that number (a cached number of a calculated formula, or a
    /// text that is plainly a number), exactly as GetCalcValue and the
    /// evaluator's text conversion would give it; false means "read it the
    /// general way", never "not a number".  The default always says false.
    virtual bool ReadNumber(int32_t col, int32_t row, double& value) const
    {
        (void)col;
        (void)row;
        (void)value;
        return false;
    }

    /// ReadNumber for the cells (col, row) .. (col, row + count - 1), into
    /// out[0 ..]: stops at the first cell ReadNumber would not answer, and
    /// returns how many cells it read.  Sources override it to read a column
    /// faster than cell by cell.
    virtual int32_t ReadNumbers(int32_t col, int32_t row, int32_t count, double* out) const
    {
        int32_t k = 0;
        while (k < count && ReadNumber(col, row + k, out[k]))
            ++k;
        return k;
    }

    /// Real row to displayed row; the identity when no rows are hidden.
    virtual int32_t DisplRowIndex(int32_t realRow) const { return realRow; }

    // ---- hidden rows ----
    /// Rows taken out of view keep their cells: references read them by real row.
    virtual int32_t HiddenRowCount() const { return 0; }
    /// Whether the real row `realRow` is hidden.
    virtual bool IsHiddenRealRow(int32_t realRow) const
    {
        (void)realRow;
        return false;
    }
    /// A cell of a hidden row: true with its cached value (a formula's), otherwise
    /// false with its text in `text`.
    virtual bool ReadHiddenCell(int32_t col, int32_t realRow, TFormulaValue& value,
                                QString& text) const
    {
        (void)col;
        (void)realRow;
        (void)value;
        text.clear();
        return false;
    }

    /// The grid's symbolic cell names, or nullptr when it has none.
    virtual const TCellNameList* GetCellNameList() const { return nullptr; }

    /// The notation the grid names its cells in.
    virtual TCellNameMode CellNameMode() const { return nmA1; }
};
