// Resolving colour values to Qt colours at drawing time.
#pragma once

#include "Types.h"

#include <QColor>
#include <QPalette>

// The palette system colour roles resolve against; tests pin it so pictures repeat.
const QPalette& SystemPalette();
void SetSystemPalette(const QPalette& palette);

// While one lives, system colour roles resolve through the given palette instead (a
// widget paints its grid with its own palette). Scopes nest; not thread-safe, as all
// painting runs on the user-interface thread.
class TPaletteScope {
public:
    explicit TPaletteScope(const QPalette& palette);
    ~TPaletteScope();
    TPaletteScope(const TPaletteScope&) = delete;
    TPaletteScope& operator=(const TPaletteScope&) = delete;

private:
    const QPalette* FSaved;
};

// RGB values map directly; system roles through the palette; clNone gives an
// invalid (transparent) QColor.
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);
