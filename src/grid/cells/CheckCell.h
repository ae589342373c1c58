// The cell of the check box and decoration operations (TQelStringGrid's private helper): a
// real cell found where it is kept, for the operations in cells/CheckBoxes.cpp and
// cells/Decorations.cpp.
#pragma once

#include "QelGrid.h"

// A cell of the check operations: where it is stored and its properties, if any.
struct TQelStringGrid::TCheckCell {
    int Col = -1;                      // real column
    int RealRow = -1;                  // real row
    int DisplRow = -1;                 // displayed row; -1 while the row is hidden
    TGridItem* Item = nullptr;         // the hidden row's record
    TCellProperties* Props = nullptr;  // the cell's properties (null without)
    bool Valid() const { return Col >= 0; }
    TCellGraphic* Graphic() const { return Props ? Props->Graphic() : nullptr; }
    TCellType Kind() const
    {
        const TCellGraphic* g = Graphic();
        return g ? g->FCellType : ctNone;
    }
};
