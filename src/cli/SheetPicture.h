// Sheet snapshots: a rectangle of a grid's cells, with its fixed row and column, drawn
// through the grid's own cell painter (PaintCell) into a picture. Needs no display, only a
// QGuiApplication (fonts); the offscreen platform serves.
#pragma once

#include "Types.h"

#include <QImage>
#include <QString>

class TQelStringGrid;

// Parses "A1:H40" (or one cell "B2") in the grid's reference notation into normal cells
// (columns and rows counting the fixed ones, as TGridCoord does). False when the text
// names no cells of the normal area.
bool ParseSheetRange(const class TQelSpreadGrid& grid, const QString& text, TGridRect& range);

// Largest picture drawn, in pixels along either side (QImage's own limit is 32767).
constexpr int MaxSheetPictureSide = 16384;

// Draws the fixed rows and columns of `grid` followed by the cells of `range` (which must
// lie inside the grid's counts). On failure the picture is null and `error` says why (a
// picture that would exceed MaxSheetPictureSide, or no memory for it).
QImage RenderSheetPicture(TQelStringGrid& grid, const TGridRect& range, QString& error);
