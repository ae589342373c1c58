// Installs the themed header painter (ThemedHeader.h) backed by the application's
// QStyle (CE_Header), and the outline nodes' branch painter (look/NodePaint.h, the
// style's PE_IndicatorBranch). Needs a QApplication; TGridWidget installs it when created.
#pragma once

void InstallStyleHeaderPainter();
