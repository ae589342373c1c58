// sheetcalc FILE.csv CELL=VALUE CELL...
//
// Loads a comma-separated sheet into a spreadsheet grid, writes VALUE (a number, a text
// or a formula) into CELL, and prints each further CELL as the recalculated sheet shows
// it. Cells are named as in formulas: "B2" is column B, row 2 of the file.
#include "QelSprd.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || !args[2].contains(u'=')) {
        std::fprintf(stderr, "usage: sheetcalc FILE.csv CELL=VALUE CELL...\n");
        return 2;
    }

    // One fixed row and column for the headers, as in the workbench; the file's first
    // row and column land in row 1 and column 1, so "A1" names the file's first cell.
    TQelSpreadGrid sheet;
    sheet.SetColCount(2);
    sheet.SetRowCount(2);
    sheet.SetFixedCols(1);
    sheet.SetFixedRows(1);
    sheet.SetSaveFixedCells(false);  // files hold the normal cells only
    sheet.SetAutoRecalc(true);
    try {
        sheet.LoadFromCSV(args[1]);

        const int eq = int(args[2].indexOf(u'='));
        const TGridCoord target = sheet.NameToCell(args[2].left(eq));
        if (target.X < sheet.FixedCols() || target.Y < sheet.FixedRows()) {
            std::fprintf(stderr, "sheetcalc: %s names no cell\n", qPrintable(args[2].left(eq)));
            return 2;
        }
        if (target.X >= sheet.ColCount())
            sheet.SetColCount(target.X + 1);
        if (target.Y >= sheet.RowCount())
            sheet.SetRowCount(target.Y + 1);
        // With AutoRecalc the write recalculates every formula that depends on the cell.
        sheet.SetCells(target.X, target.Y, args[2].mid(eq + 1));

        for (int i = 3; i < args.size(); ++i) {
            const TGridCoord c = sheet.NameToCell(args[i]);
            const bool inside = c.X >= sheet.FixedCols() && c.X < sheet.ColCount() &&
                                c.Y >= sheet.FixedRows() && c.Y < sheet.RowCount();
            std::printf("%s = %s\n", qPrintable(args[i]),
                        inside ? qPrintable(sheet.GetShownText(c.X, c.Y)) : "");
        }
    } catch (const Exception& e) {
        // The grid reports unreadable files and bad input as Exception with a message.
        std::fprintf(stderr, "sheetcalc: %s\n", qPrintable(e.Message()));
        return 2;
    }
    return 0;
}
