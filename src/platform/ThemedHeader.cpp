/*
 * Keeps one header painter in a function-local static; the getter returns it by reference, and the
 * setter overwrites it.
 */
#include "ThemedHeader.h"

namespace {

TThemedHeaderPainter& store()
{
    // Created empty on the first call to either function.
    static TThemedHeaderPainter painter;
    return painter;
}

}  // namespace

const TThemedHeaderPainter& ThemedHeaderPainter() { return store(); }

void SetThemedHeaderPainter(TThemedHeaderPainter painter) { store() = std::move(painter); }
