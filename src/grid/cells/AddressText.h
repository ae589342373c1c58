// Addresses in shown text. A shown text that holds "://" or "mailto:" (any case) is an
// address text: painted underlined in the address colour, and unless the grid shows
// addresses in full, shown without its protocol part. Painting, measuring and printing
// all shorten through ShortAddressText, so a cell's painted, sized and printed text agree.
#pragma once

#include <QString>
#include <QStringView>

// The text holds an address ("://", or "mailto:" in any case).
bool HoldsAddress(QStringView text);

// Each line of text (lines end at CR, LF or CR LF; the breaks stay) loses everything up
// to and including its first "://", or, in a line without one, its first "mailto:" (any
// case). Other lines stay as they are.
QString ShortAddressText(const QString& text);

// The text as a grid shows it: shortened with URLShow on and URLFull off, else as it is.
inline QString ShownAddressText(const QString& text, bool urlShow, bool urlFull)
{
    return urlShow && !urlFull ? ShortAddressText(text) : text;
}
