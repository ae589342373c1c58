/// @file
/// Outline nodes under the mouse and the keyboard: a click on a node's glyph expands or
/// contracts it (the fixed row's glyph every node), '+' and '-' on a node row, and Right
/// and Left on the node column, as in outline views. The grid's mouse and key handling
/// ask these first; each answers whether it took the event.
#pragma once

#include "Types.h"

#include <QChar>

class TQelStringGrid;

/// A left click at (x, y) on a node glyph: runs the before-callback, expands or
/// contracts the node and runs the after-callback. True when the click was on a glyph
/// (the click then selects nothing and opens no editor).
bool GridNodeMouseDown(TQelStringGrid& grid, int x, int y);
/// '+' expands and '-' contracts the current row when it is a node; true when taken.
bool GridNodeCharKey(TQelStringGrid& grid, QChar ch);
/// Right expands a contracted node and Left contracts an expanded one, when the current
/// cell is in the node column (column 0, the first normal column, or a header merged
/// across the row); true when taken.
bool GridNodeArrowKey(TQelStringGrid& grid, TKey key, TShiftState shift);
