// sheetwindow [--grab FILE.png]
//
// A spreadsheet grid with a few formulas in a window: edit the quantities or prices and
// the amounts and the total follow. --grab writes the window's picture after its first
// paint and ends.
#include "QelGridWidget.h"
#include "QelSprd.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString grab =
        args.size() == 3 && args[1] == QStringLiteral("--grab") ? args[2] : QString();

    // Five columns and eight rows with the headers (A, B, ... and 1, 2, ...) in the fixed
    // first row and column.
    TQelSpreadGrid sheet;
    sheet.SetColCount(5);
    sheet.SetRowCount(8);
    sheet.SetFixedCols(1);
    sheet.SetFixedRows(1);
    sheet.SetAutoRecalc(true);
    const char* rows[][4] = {
        {"Item", "Quantity", "Price", "Amount"},
        {"Pencils", "12", "0.45", "=B2*C2"},
        {"Notebooks", "5", "2.10", "=B3*C3"},
        {"Erasers", "8", "0.30", "=B4*C4"},
        {"", "", "", ""},
        {"Total", "=SUM(B2:B4)", "", "=SUM(D2:D4)"},
        {"Average", "", "=AVERAGE(C2:C4)", ""},
    };
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 4; ++c)
            sheet.SetCells(c + 1, r + 1, QString::fromUtf8(rows[r][c]));

    TQelGridWidget window(&sheet);
    window.setWindowTitle(QStringLiteral("sheetwindow"));
    window.resize(480, 260);
    window.show();
    if (!grab.isEmpty()) {
        QTimer::singleShot(0, &window, [&] {
            const bool saved = window.grab().save(grab, "PNG");
            if (!saved)
                std::fprintf(stderr, "sheetwindow: cannot write %s\n", qPrintable(grab));
            app.exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
