/*
 * Copies onto the font only those font settings the cell properties actually hold; the font keeps
 * the rest.
 */
#include "look/CellFont.h"

void FontFromProperties(TFont& font, const TCellProperties& props)
{
    if (props.FFontColor != clNone)
        font.SetColor(props.FFontColor);
    font.SetStyle(props.FFontStyle);
    if (props.FFontSize > 0)
        font.SetSize(props.FFontSize);
    if (!props.FFontName.isEmpty())
        font.SetName(props.FFontName);
}
