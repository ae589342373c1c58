/// @file
/// TRemovedRows: rows that TQelStringGrid::RemoveRowList took out, held whole so that an
/// undo puts them back where they were.
#pragma once

#include "Grids.h"

#include <QString>

#include <cstdint>
#include <vector>

/// The rows one removal took out, in ascending order of their places before it: their
/// slots (texts and object references, the grid's property objects among them, owned
/// here until they go back), heights and modified marks, and the real rows they were,
/// which hidden rows below them count on. Texts holds other cells whose texts the
/// removal rewrote (a spreadsheet's formulas), to be written back once the rows are in.
struct TRemovedRows {
    TRemovedRows() = default;
    /// Frees the property objects of rows still held.
    ~TRemovedRows();
    TRemovedRows(const TRemovedRows&) = delete;
    TRemovedRows& operator=(const TRemovedRows&) = delete;

    /// A cell's text as it was before the removal, at its place before the removal.
    struct TCellText {
        int32_t Col;   ///< the cell's column
        int32_t Row;   ///< the cell's displayed row
        QString Text;  ///< the text before the removal
    };

    std::vector<int> Rows;                         ///< displayed rows before the removal, ascending
    std::vector<int> RealRows;                     ///< the same rows' real indices
    std::vector<int> Heights;                      ///< each row's height
    std::vector<uint8_t> Modified;                 ///< each row's modified mark
    std::vector<TStringGrid::TDetachedRow> Slots;  ///< each row's slots while held
    std::vector<TCellText> Texts;                  ///< other cells' texts to restore

    /// Empties the record, freeing the property objects of rows still held.
    void Clear();
};
