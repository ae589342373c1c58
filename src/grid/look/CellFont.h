// The font settings a cell's properties carry, laid over a font. Painting (both steps of
// the visual-properties chain that read the properties), measuring and printing (through
// the painting chain) all take a cell's font from here, so the three agree.
#pragma once

#include "BaseGrid.h"

// Colour (unless clNone), style (always), size (when above 0) and name (unless empty)
// of the properties replace those of font; the rest of font stays.
void FontFromProperties(TFont& font, const TCellProperties& props);
