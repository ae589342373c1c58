// Formulas in a spreadsheet: the input's lines (at most eight) go into column B
// from row 1, so a line that starts with "=" is a formula and one line can feed
// the next; column A holds neighbours of every kind (a number, a text, a negative
// number, formulas, an empty cell).  The sheet is recalculated and every cell is
// shown and saved, in A1 and then in R1C1 notation.
#include "FuzzTarget.h"
#include "QelSprd.h"
#include "SysUtils.h"

#include <cstring>

ZELK_FUZZ_TARGET(formula)
{
    // As long as the fuzzer's inputs (-max_len): deep nesting must be reached.
    if (size > 1 << 16)
        return 0;
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = input.split(u'\n');
    TQelSpreadGrid g;
    g.SetColCount(5);
    g.SetRowCount(10);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetCells(1, 1, QStringLiteral("1.5"));
    g.SetCells(1, 2, QStringLiteral("text"));
    g.SetCells(1, 3, QStringLiteral("-3"));
    g.SetCells(1, 4, QStringLiteral("=A1*2"));
    g.SetCells(1, 5, QStringLiteral("=A2&\"x\""));
    g.SetCells(1, 7, QStringLiteral("=SUM(A1:A6)"));
    for (int i = 0; i < lines.size() && i < 8; ++i)
        g.SetCells(2, 1 + i, lines[i]);
    g.SetCells(3, 1, QStringLiteral("=B1"));
    g.SetCells(3, 2, QStringLiteral("=COUNT(B1:B8)"));
    try {
        g.Recalc();
        for (int r = 1; r < g.RowCount(); ++r)
            for (int c = 1; c < g.ColCount(); ++c) {
                (void)g.GetDisplText(c, r);
                (void)g.SaveCellText(c, r);
            }
        // Compiled formulas: two edits of A1 re-evaluate its dependents (the
        // second through the programs the first compiled).  Each compiled cell
        // must hold what its formula gives on the general road from the values
        // it reads.  Inputs with functions that give another value each time
        // are left out.
        const bool varies = input.contains(QStringLiteral("RAND"), Qt::CaseInsensitive) ||
                            input.contains(QStringLiteral("NOW"), Qt::CaseInsensitive) ||
                            input.contains(QStringLiteral("TODAY"), Qt::CaseInsensitive);
        if (!varies) {
            g.SetCells(1, 1, QStringLiteral("2.5"));
            g.SetCells(1, 1, QStringLiteral("4"));
            TGridFormula& f = g.GridFormula();
            f.SetQuickRoad(false);
            for (int r = 1; r < g.RowCount(); ++r)
                for (int c = 1; c < g.ColCount(); ++c) {
                    const TCalcEntry* e = g.CalcTable().Find(c, r);
                    if (!e || !g.CalcTable().HasProgram(*e) || g.GetCalcState(c, r) != 1)
                        continue;
                    const double held = g.GetCalcValue(c, r).Number;
                    f.SetExpression(g.Cells(c, r).mid(1));
                    f.SetCol(c);
                    f.SetRow(r);
                    TFormulaValue v;
                    if (!f.Calc(v) || !v.IsNumber() ||
                        std::memcmp(&v.Number, &held, sizeof held) != 0)
                        __builtin_trap();
                }
            f.SetQuickRoad(true);
        }
        g.SetCellNameMode(nmRC);
        g.Recalc();
        for (int r = 1; r < g.RowCount(); ++r)
            (void)g.GetDisplText(2, r);
    } catch (const Exception&) {
    }
    return 0;
}
