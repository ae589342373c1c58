// Small helpers for the spreadsheet grid tests: a sheet laid out like the
// workbench's main sheet (one fixed row, one fixed column), loading from text,
// edits committed as the editor commits them, and cell access by name.
#pragma once

#include "QelSprd.h"

#include <QBuffer>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <tuple>

#include <utility>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct TErrorLog {
    struct TItem {
        int Col, Row, Type;
        QString Message;
    };
    std::vector<TItem> Items;

    void Attach(TQelSpreadGrid& g)
    {
        g.OnFormulaErrorInfo = [this](TObject*, int c, int r, int type, int, int,
                                      const QString& s) {
            Items.push_back({c, r, type, s});
        };
    }
    int Count(int type) const
    {
        int n = 0;
        for (const TItem& i : Items)
            n += i.Type == type;
        return n;
    }
    bool Has(int col, int row, int type) const
    {
        for (const TItem& i : Items)
            if (i.Col == col && i.Row == row && i.Type == type)
                return true;
        return false;
    }
};

inline void SetupSheet(TQelSpreadGrid& g, int cols = 12, int rows = 12)
{
    g.SetColCount(cols);
    g.SetRowCount(rows);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetSaveFixedCells(false);
    g.SetDelimiter(u',');
}

// Loads comma-separated text into the sheet (the file-load path: ends with
// AfterFileLoad, hence Recalc).
inline void LoadText(TQelSpreadGrid& g, const QString& csv)
{
    QByteArray bytes = csv.toUtf8();
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    g.LoadFromCSVStream(buf);
}

inline TGridCoord At(const TQelSpreadGrid& g, const QString& name) { return g.NameToCell(name); }

// Commits a text into a cell as the in-place editor does.
inline void Edit(TQelSpreadGrid& g, const QString& name, const QString& text)
{
    const TGridCoord c = At(g, name);
    g.WriteCellText(c.X, c.Y, text);
    g.DoCellEdited(c.X, c.Y);
}

inline QString Shown(TQelSpreadGrid& g, const QString& name)
{
    const TGridCoord c = At(g, name);
    return g.GetDisplText(c.X, c.Y);
}

inline double Value(TQelSpreadGrid& g, const QString& name)
{
    const TGridCoord c = At(g, name);
    return g.GetCalcValue(c.X, c.Y).Number;
}

inline int State(TQelSpreadGrid& g, const QString& name)
{
    const TGridCoord c = At(g, name);
    return g.GetCalcState(c.X, c.Y);
}

// The formula cells' values and states equal those of a sheet loaded with the
// same texts and recalculated from scratch; so do their dependencies.
inline void ExpectSameAsFresh(TQelSpreadGrid& g)
{
    ASSERT_TRUE(g.DependencyIndex().CheckConsistency());
    TQelSpreadGrid fresh;
    SetupSheet(fresh, g.ColCount(), g.RowCount());
    fresh.SetCellNameMode(g.CellNameMode());
    const TCellNameList& names = g.GridFormula().CellNameList();
    for (int k = 0; k < names.Count(); ++k)
        fresh.GridFormula().CellNameList().Add(names.Name(k), names.Cell(k));
    for (int c = 1; c < g.ColCount(); ++c)
        for (int r = 1; r < g.RowCount(); ++r)
            fresh.WriteCellText(c, r, g.Cells(c, r));
    fresh.Recalc();
    for (int c = 1; c < g.ColCount(); ++c)
        for (int r = 1; r < g.RowCount(); ++r) {
            if (!g.HasFormula(c, r))
                continue;
            const QString where = g.CellToName(c, r) + " " + g.Cells(c, r);
            ASSERT_EQ(g.GetCalcState(c, r), fresh.GetCalcState(c, r)) << where.toStdString();
            // A cell in error keeps whatever value it had: only values are compared.
            const TFormulaValue a = g.GetCalcValue(c, r), b = fresh.GetCalcValue(c, r);
            if (g.GetCalcState(c, r) == 1) {
                EXPECT_EQ(a.Kind, b.Kind) << where.toStdString();
                if (a.IsNumber() && b.IsNumber() &&
                    !(std::isnan(a.Number) && std::isnan(b.Number))) {
                    EXPECT_DOUBLE_EQ(a.Number, b.Number) << where.toStdString();
                }
            }
            auto rects = [](std::vector<TPrecedent> p) {
                std::vector<std::tuple<int, int, int, int>> out;
                for (const TPrecedent& x : p)
                    out.emplace_back(x.Rect.Left, x.Rect.Top, x.Rect.Right, x.Rect.Bottom);
                std::sort(out.begin(), out.end());
                return out;
            };
            EXPECT_EQ(rects(g.DependencyIndex().Precedents(c, r)),
                      rects(fresh.DependencyIndex().Precedents(c, r)))
                << where.toStdString();
        }
}
