// Printing in zelkcalc: the sheet to a PDF file, with optional print settings from an
// initialisation file (section "Print").
//
//   zelkcalc --pdf FILE [--print-settings FILE.ini] SHEET.csv
//
// Printing needs fonts, so a run with --pdf is given a QGuiApplication (on the offscreen
// platform when no platform is chosen).
#pragma once

#include <QByteArray>
#include <QString>

class TQelStringGrid;

// True when the arguments ask for a PDF (the program then needs a QGuiApplication).
bool ZelkCalcNeedsGui(int argc, char** argv);

// The whole program for such runs: a QGuiApplication, then RunZelkCalc.
int RunZelkCalcWithGui(int argc, char** argv);

// Prints the sheet to pdfFile; settingsFile (may be empty) is read first. Returns an error
// message, empty on success. stats (may be null) gets pages and timing.
QString ZelkCalcPrintPdf(TQelStringGrid& sheet, const QString& pdfFile, const QString& settingsFile,
                         QByteArray* stats);
