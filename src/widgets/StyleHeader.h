// Installs the themed header painter (ThemedHeader.h) backed by the application's
// QStyle (CE_Header). Needs a QApplication; TGridWidget installs it when created.
#pragma once

void InstallStyleHeaderPainter();
