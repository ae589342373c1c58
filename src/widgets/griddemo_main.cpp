// griddemo: a 50 x 1000 string grid in a window, with editing switched on.
//   griddemo [--save FILE]
// With --save the cells are written to FILE as comma-separated text when the window
// closes (Ctrl+Q closes it too).
#include "QelGrid.h"
#include "QelGridWidget.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString saveTo;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--save") && i + 1 < args.size()) {
            saveTo = args[++i];
        } else {
            std::fprintf(stderr, "usage: griddemo [--save FILE]\n");
            return 2;
        }
    }

    TQelStringGrid grid;
    grid.SetColCount(50);
    grid.SetRowCount(1000);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetOptions(grid.Options() + goEditing + goColSizing + goRowSizing + goThumbTracking);
    grid.SetFixedColor(clBtnFace);
    grid.Navigation().SetAllowInsertRow(true);
    grid.Navigation().SetAllowDeleteRow(true);
    // ---- clipboard ----
    grid.Navigation().SetAllowClipboardShortCuts(true);
    grid.SetShowHint(true);
    grid.SetHintShowLargeText(true);
    grid.BeginUpdate();
    for (int col = 1; col < grid.ColCount(); ++col) {
        // Column headers A .. Z, AA .. AX.
        QString name;
        for (int n = col; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
        grid.SetCells(col, 0, name);
    }
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.SetCells(0, row, QString::number(row));
        for (int col = 1; col < grid.ColCount(); ++col)
            grid.SetCells(col, row, QStringLiteral("R%1C%2").arg(row).arg(col));
    }
    grid.EndUpdate();

    TQelGridWidget widget(&grid);
    widget.setWindowTitle(QStringLiteral("griddemo"));
    widget.resize(900, 600);
    QShortcut quit(QKeySequence(QStringLiteral("Ctrl+Q")), &widget);
    quit.setContext(Qt::ApplicationShortcut);
    QObject::connect(&quit, &QShortcut::activated, &widget, &QWidget::close);
    widget.show();
    const int rc = app.exec();
    widget.SetGrid(nullptr);
    if (!saveTo.isEmpty()) {
        try {
            grid.SaveToCSV(saveTo);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "griddemo: cannot save %s: %s\n", qPrintable(saveTo), e.what());
            return 1;
        }
    }
    return rc;
}
