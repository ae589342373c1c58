// Rewriting the references inside formula texts when cells move: rows or
// columns inserted into or removed from a grid, and formulas copied, moved or
// sorted to another place.  Words are found by the shared reference lexer
// (ForEachReferenceAndWord), so text literals, function names (LOG10) and
// symbolic names are never taken for references.
//
// Two kinds of relocation:
//   - Lines: lines of one axis of one grid were inserted or removed.  Every
//     part of a reference into that grid follows the line it points at,
//     absolute ("$") or not.  A reference into removed lines becomes the
//     invalid reference "#REF!"; a range keeps the lines of it that remain
//     (it shrinks), and grows when lines are inserted strictly inside it;
//     lines inserted at its first line shift it.
//   - Offset: a formula was copied or moved by an offset.  Relative parts of
//     references move, absolute parts stay.  A reference pushed before the
//     first cell ("A0", column zero) becomes "#REF!".
//   - Block: a block of cells was moved (cut and pasted) by an offset.  A
//     reference to a cell of the block, or a range that lies wholly inside it,
//     follows the cells, absolute or not; every other reference stays.
//   - Move: whole lines of one axis of one grid were moved to another place
//     or exchanged (TLineChange); every part of a reference into that grid
//     follows its line as for Lines, and a range wholly inside the moved lines
//     moves with them.
//
// Positions here are reference numbers: 1-based, counted from the first
// non-fixed line (column "A" and row "1" are number 1), the same in every
// grid whatever its fixed lines; callers convert grid indices with the
// fixed counts of the grid the references denote.
#pragma once

#include "CellNames.h"
#include "LineEdit.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// The text that stands for a reference whose cells are gone.  The evaluator
// reads it as error 4 ("Invalid cell reference").
inline constexpr QStringView kInvalidRefText = u"#REF!";

struct TRelocation {
    enum TKind : uint8_t { rkLines, rkOffset, rkBlock, rkMove };
    TKind Kind = rkOffset;

    // rkLines: the axis and the edit; references move only when they denote
    // the edited grid (see TRelocateScope).  rkMove: the axis and the move.
    bool Columns = false;
    TLineEdit Edit;
    TLineChange Move;

    // rkOffset: relative parts at or after ColFrom / RowFrom (reference
    // numbers) move by the deltas: a single cell and a range's first column
    // by LeftDelta, a range's last column by RightDelta, rows likewise.
    int64_t ColFrom = 1, RowFrom = 1;
    int64_t LeftDelta = 0, TopDelta = 0, RightDelta = 0, BottomDelta = 0;

    // rkBlock: the moved block (reference numbers, inclusive); the offset is
    // LeftDelta (columns) and TopDelta (rows).  References move only when they
    // denote the edited grid, as for rkLines.
    int64_t BlockLeft = 0, BlockTop = 0, BlockRight = -1, BlockBottom = -1;

    static TRelocation Lines(bool columns, int64_t at, int64_t count)
    {
        TRelocation r;
        r.Kind = rkLines;
        r.Columns = columns;
        r.Edit = TLineEdit{at, count};
        return r;
    }
    static TRelocation MoveLines(bool columns, const TLineChange& move)
    {
        TRelocation r;
        r.Kind = rkMove;
        r.Columns = columns;
        r.Move = move;
        return r;
    }
    static TRelocation Offset(int64_t dCol, int64_t dRow)
    {
        TRelocation r;
        r.Kind = rkOffset;
        r.ColFrom = r.RowFrom = std::numeric_limits<int64_t>::min();
        r.LeftDelta = r.RightDelta = dCol;
        r.TopDelta = r.BottomDelta = dRow;
        return r;
    }
    static TRelocation Block(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t dCol,
                             int64_t dRow)
    {
        TRelocation r;
        r.Kind = rkBlock;
        r.BlockLeft = left;
        r.BlockTop = top;
        r.BlockRight = right;
        r.BlockBottom = bottom;
        r.LeftDelta = r.RightDelta = dCol;
        r.TopDelta = r.BottomDelta = dRow;
        return r;
    }
};

// Which references a relocation applies to, and the words it must leave alone
// or invalidate.  Every member is optional.
struct TRelocateScope {
    TCellNameMode Mode = nmA1;
    // rkLines, rkBlock: references without a grid prefix denote the edited grid.
    bool OwnGridEdited = true;
    // rkLines, rkBlock: whether a reference with this grid prefix denotes the edited
    // grid.  Unset: no prefixed reference moves.
    std::function<bool(QStringView gridName)> GridEdited;
    // A reference without prefix that reads as a constant of the libraries
    // (such as "LN10" beyond the grid's last column) is left as written.
    // Only asked for references beyond ColCount or RowCount (numbers of the
    // last column and row of the formula's grid).
    std::function<bool(const TCellRefParts& ref, QStringView text)> IsConstant;
    int64_t ColCount = 0, RowCount = 0;
    // A symbolic name (with its grid prefix, if any) whose cell is gone: the
    // word becomes "#REF!".
    std::function<bool(QStringView gridName, QStringView name)> NameGone;
};

struct TRelocateResult {
    bool Changed = false;   // the text differs
    bool Reshaped = false;  // a range now covers other cells than the same
                            // range moved whole, or a reference became invalid:
                            // the formula's value may change
};

// Rewrites the references of `formula` (with or without its "="): `out` gets
// the new text when something changed (and is left alone otherwise).
TRelocateResult RelocateReferences(QStringView formula, const TRelocation& how,
                                   const TRelocateScope& scope, QString& out);
// The same for many formulas in a row: the new text is written into `buffer`,
// which is reused from call to call, and `view` shows it (valid until the
// buffer is used again).
TRelocateResult RelocateReferences(QStringView formula, const TRelocation& how,
                                   const TRelocateScope& scope, std::vector<char16_t>& buffer,
                                   QStringView& view);
