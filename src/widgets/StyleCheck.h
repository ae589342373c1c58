// Installs the check box and radio button painter of the grid's cells (look/CheckPaint.h)
// backed by the application's QStyle (PE_IndicatorCheckBox, PE_IndicatorRadioButton).
// Needs a QApplication; TGridWidget installs it when created.
#pragma once

void InstallStyleCheckPainter();
