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

// ---- Colour names ----
// Every named colour constant of Types.h has a name here (clBlack, clWindow, clNone, ...).
// Names compare without regard to case. Two constants share the value of another
// (clLtGray = clSilver, clDkGray = clGray): they are read, and the value is written under
// the first name (clSilver, clGray).

/// The constant's name of a colour, false when the value has none.
bool ColorToIdent(TColor color, QString& ident);
/// The colour of a constant's name (case ignored), false when there is no such name.
bool IdentToColor(const QString& ident, TColor& color);
/// The colour notation of files: the constant's name when the value has one, otherwise
/// "$" and eight upper-case hexadecimal digits ("$00FF8040").
QString ColorToString(TColor color);
/// Reads ColorToString's notation and numbers: a constant's name (case ignored), or a
/// 32-bit integer in decimal or hexadecimal ("$", "0x"; blanks before it allowed).
/// Raises EConvertError "'<s>' is not a valid colour value" for anything else.
TColor StringToColor(const QString& s);
