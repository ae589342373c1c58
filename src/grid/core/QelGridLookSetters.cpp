// The setters of the look settings that repaint the grid, and the grid's repaint on a changed look.
#include "QelGrid.h"

void TQelGridCore::SetDefaultDrawing(bool value)
{
    FOwnDefaultDrawing = value;
    Invalidate();
}

void TQelGridCore::LookChanged() { Invalidate(); }

void TQelGridLookSettings::SetEnabled(bool value)
{
    FEnabled = value;
    LookChanged();
}

void TQelGridLookSettings::SetRightToLeft(bool value)
{
    FRightToLeft = value;
    LookChanged();
}

void TQelGridLookSettings::SetFlat(bool value)
{
    FFlat = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionColor(TColor value)
{
    FSelectionColor = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionTextColor(TColor value)
{
    FSelectionTextColor = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionColorTo(TColor value)
{
    FSelectionColorTo = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionMirrorColor(TColor value)
{
    FSelectionMirrorColor = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionMirrorColorTo(TColor value)
{
    FSelectionMirrorColorTo = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionColorMixer(bool value)
{
    FSelectionColorMixer = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionColorMixerFactor(int value)
{
    FSelectionColorMixerFactor = value;
    LookChanged();
}

void TQelGridLookSettings::SetShowSelection(bool value)
{
    FShowSelection = value;
    LookChanged();
}

void TQelGridLookSettings::SetAutoHideSelection(bool value)
{
    FAutoHideSelection = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionRectangle(bool value)
{
    FSelectionRectangle = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionRectangleColor(TColor value)
{
    FSelectionRectangleColor = value;
    LookChanged();
}

void TQelGridLookSettings::SetSelectionStyle(TGridSelectionStyle value)
{
    FSelectionStyle = value;
    LookChanged();
}

void TQelGridLookSettings::SetActiveCellShow(bool value)
{
    FActiveCellShow = value;
    LookChanged();
}

void TQelGridLookSettings::SetActiveCellColor(TColor value)
{
    FActiveCellColor = value;
    LookChanged();
}

void TQelGridLookSettings::SetActiveCellColorTo(TColor value)
{
    FActiveCellColorTo = value;
    LookChanged();
}

void TQelGridLookSettings::SetActiveRowShow(bool value)
{
    FActiveRowShow = value;
    LookChanged();
}

void TQelGridLookSettings::SetActiveRowColor(TColor value)
{
    FActiveRowColor = value;
    LookChanged();
}

void TQelGridLookSettings::SetActiveRowColorTo(TColor value)
{
    FActiveRowColorTo = value;
    LookChanged();
}

void TQelGridLookSettings::SetActiveRowMirrorColor(TColor value)
{
    FActiveRowMirrorColor = value;
    LookChanged();
}

void TQelGridLookSettings::SetActiveRowMirrorColorTo(TColor value)
{
    FActiveRowMirrorColorTo = value;
    LookChanged();
}

void TQelGridLookSettings::SetHoverRow(bool value)
{
    FHoverRow = value;
    LookChanged();
}

void TQelGridLookSettings::SetHideFocusRect(bool value)
{
    FHideFocusRect = value;
    LookChanged();
}

void TQelGridLookSettings::SetXYOffset(TPoint value)
{
    FXYOffset = value;
    LookChanged();
}

void TQelGridLookSettings::SetXYOffsetTopLeftOnly(bool value)
{
    FXYOffsetTopLeftOnly = value;
    LookChanged();
}
