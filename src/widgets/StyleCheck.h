// Installs the check box and radio button painter of the grid's cells (look/CheckPaint.h)
// backed by the application's QStyle (PE_IndicatorCheckBox, PE_IndicatorRadioButton).
// Needs a QApplication; TGridWidget installs it when created.
#pragma once

void InstallStyleCheckPainter();

// Installs the painter of cell push buttons, progress bars and scroll bars
// (look/DecorationPaint.h) backed by the application's QStyle. Needs a QApplication;
// TGridWidget installs it when created.
void InstallStyleDecorationPainter();
