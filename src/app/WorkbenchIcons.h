// The glyphs of the workbench's tool buttons, drawn with QPainter (no picture files).
#pragma once

#include <QIcon>

enum class TWorkbenchGlyph { New, Open, Save, Help, CellName, InsertSum };

// The icon of a tool button. The cell-name and insert-sum glyphs have two states: the
// normal picture and a greyed one for the disabled button.
QIcon WorkbenchGlyph(TWorkbenchGlyph glyph);
