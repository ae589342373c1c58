// TQelStringGrid: the setters of the painting settings that repaint the grid (the
// settings themselves are declared in QelGrid.h, under "Cell painting").
#include "QelGrid.h"

void TQelStringGrid::SetDefaultDrawing(bool value)
{
    FOwnDefaultDrawing = value;
    Invalidate();
}

void TQelStringGrid::SetEnabled(bool value)
{
    FEnabled = value;
    Invalidate();
}

void TQelStringGrid::SetRightToLeft(bool value)
{
    FRightToLeft = value;
    Invalidate();
}

void TQelStringGrid::SetFlat(bool value)
{
    FFlat = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionColor(TColor value)
{
    FSelectionColor = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionTextColor(TColor value)
{
    FSelectionTextColor = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionColorTo(TColor value)
{
    FSelectionColorTo = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionMirrorColor(TColor value)
{
    FSelectionMirrorColor = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionMirrorColorTo(TColor value)
{
    FSelectionMirrorColorTo = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionColorMixer(bool value)
{
    FSelectionColorMixer = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionColorMixerFactor(int value)
{
    FSelectionColorMixerFactor = value;
    Invalidate();
}

void TQelStringGrid::SetShowSelection(bool value)
{
    FShowSelection = value;
    Invalidate();
}

void TQelStringGrid::SetAutoHideSelection(bool value)
{
    FAutoHideSelection = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionRectangle(bool value)
{
    FSelectionRectangle = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionRectangleColor(TColor value)
{
    FSelectionRectangleColor = value;
    Invalidate();
}

void TQelStringGrid::SetSelectionStyle(TGridSelectionStyle value)
{
    FSelectionStyle = value;
    Invalidate();
}

void TQelStringGrid::SetActiveCellShow(bool value)
{
    FActiveCellShow = value;
    Invalidate();
}

void TQelStringGrid::SetActiveCellColor(TColor value)
{
    FActiveCellColor = value;
    Invalidate();
}

void TQelStringGrid::SetActiveCellColorTo(TColor value)
{
    FActiveCellColorTo = value;
    Invalidate();
}

void TQelStringGrid::SetActiveRowShow(bool value)
{
    FActiveRowShow = value;
    Invalidate();
}

void TQelStringGrid::SetActiveRowColor(TColor value)
{
    FActiveRowColor = value;
    Invalidate();
}

void TQelStringGrid::SetActiveRowColorTo(TColor value)
{
    FActiveRowColorTo = value;
    Invalidate();
}

void TQelStringGrid::SetActiveRowMirrorColor(TColor value)
{
    FActiveRowMirrorColor = value;
    Invalidate();
}

void TQelStringGrid::SetActiveRowMirrorColorTo(TColor value)
{
    FActiveRowMirrorColorTo = value;
    Invalidate();
}

void TQelStringGrid::SetHoverRow(bool value)
{
    FHoverRow = value;
    Invalidate();
}

void TQelStringGrid::SetHideFocusRect(bool value)
{
    FHideFocusRect = value;
    Invalidate();
}

void TQelStringGrid::SetXYOffset(TPoint value)
{
    FXYOffset = value;
    Invalidate();
}

void TQelStringGrid::SetXYOffsetTopLeftOnly(bool value)
{
    FXYOffsetTopLeftOnly = value;
    Invalidate();
}
