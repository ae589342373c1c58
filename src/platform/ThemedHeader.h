/// @file
/// Themed header items: the platform's look of a column header, where the platform has
/// one. The widget layer installs a painter backed by the application's QStyle; without
/// one, callers draw a plain header of their own.
#pragma once

#include <QRect>

#include <functional>

class QPainter;

/// Draws a header item on the painter: true when it was drawn.
using TThemedHeaderPainter =
    std::function<bool(QPainter& painter, const QRect& rect, bool hot, bool pressed)>;
/// The installed header painter (empty when none is installed).
const TThemedHeaderPainter& ThemedHeaderPainter();
/// Installs the header painter (an empty function removes it).
void SetThemedHeaderPainter(TThemedHeaderPainter painter);
