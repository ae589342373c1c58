// The logic of zelkcalc, the headless calculator: load a comma-separated sheet
// into a spreadsheet grid laid out like the workbench's main sheet,
// recalculate, apply edits, and write the sheet (results or formulas) or
// single cells.
//
//   zelkcalc [options] FILE.csv
//     --formulas         write formulas instead of results
//     --format FMT       format of numeric results (default "%.2f")
//     --rc               R1C1 notation (also for --set and --get)
//     --set REF=TEXT     after loading, commit TEXT into REF as an edit (repeatable)
//     --get REF          print only that cell's shown text (repeatable)
//     --error-text TEXT  show cells in error as TEXT instead of their formula
//     --group COL        group the rows on a column (header rows, the column taken out)
//     --summary KIND:COL with --group: a summary row per group with KIND (sum, avg,
//                        min, max, count, distinct, stddev) of COL (repeatable)
//     --libs             bind the function libraries (misc, finance, maths, string)
//     -o FILE            write to FILE instead of standard output
//                        (.xml, .json, .html, .txt: XML, JSON, HTML or an aligned listing;
//                        a sheet FILE.xml is read as XML records)
//     --stats            timings and counts on standard error
//     --png FILE         draw the sheet into a PNG picture (fixed row and column
//                        included, the workbench main sheet's look), no display needed
//     --range A1:H40     the cells --png draws (default: the whole sheet)
//     --sheet NAME       the worksheet read from a workbook (FILE.xlsx, FILE.ods)
//                        and the one written into a workbook (-o OUT.xlsx, .ods)
//     --delimiter C      cell separator of comma-separated files (a character,
//                        or "tab"); without it reading detects it from the file
//                        and writing uses ","
//
// FILE may be a workbook (.xlsx, .ods): its active sheet (or --sheet) is read.
// -o FILE.xlsx or FILE.ods writes a workbook instead of comma-separated text.
//
// Every formula error is reported on standard error as "CELL: message", once
// per cell in error.  Exit status 0 on success, 2 on bad usage or an
// unreadable or unwritable file.
#pragma once

#include <QByteArray>
#include <QStringList>

// Runs the calculator with the arguments that follow the program name.
// `out` receives what goes to standard output, `err` what goes to standard
// error (UTF-8).  Never throws.
int RunZelkCalc(const QStringList& args, QByteArray& out, QByteArray& err);

// With keep set, a successful run leaves its sheet allocated instead of
// taking it apart (for the program itself, which ends right after).
void ZelkCalcKeepSheetAtExit(bool keep);

// The usage text.
QByteArray ZelkCalcUsage();

// Writes a run's output and error text to the process's standard output and
// error; returns the run's exit status, or 2 when standard output could not
// take the output (a full disk, a closed pipe), which is then reported with
// the system's reason.
int ZelkCalcWriteStandardStreams(int status, const QByteArray& out, QByteArray err);
