// The spreadsheet grid called through its bases: a loader, a host or a helper that
// holds the grid as a string grid or as the platform grid runs the spreadsheet's
// setters (header labels, recalculation), and the file code's plain cell transfer is
// the spreadsheet's own opt-in, not inherited by a subclass.
#include "SpreadTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SpreadBaseCalls : public ::testing::Test {
protected:
    void SetUp() override { SetupSheet(g, 4, 4); }
    TQelSpreadGrid g;
};

struct TThrough {
    const char* name;
    std::function<TCustomGrid&(TQelSpreadGrid&)> as;
};

const TThrough kThrough[] = {
    {"platform grid", [](TQelSpreadGrid& s) -> TCustomGrid& { return s; }},
    {"string store",
     [](TQelSpreadGrid& s) -> TCustomGrid& { return static_cast<TStringGrid&>(s); }},
    {"string grid",
     [](TQelSpreadGrid& s) -> TCustomGrid& { return static_cast<TQelStringGrid&>(s); }},
};

TEST_F(SpreadBaseCalls, CountsSetThroughABaseLabelTheNewHeaders)
{
    for (const TThrough& t : kThrough) {
        TQelSpreadGrid s;
        SetupSheet(s, 4, 4);
        TCustomGrid& base = t.as(s);
        base.SetColCount(7);
        base.SetRowCount(9);
        EXPECT_EQ(s.Cells(6, 0), "F") << t.name;
        EXPECT_EQ(s.Cells(0, 8), "8") << t.name;
        // No fixed column: the labels of column 0 go.
        base.SetFixedCols(0);
        EXPECT_EQ(s.Cells(0, 3), "") << t.name;
    }
    // Through the string grid's own type as well (a loader's reference).
    TQelStringGrid& asString = g;
    asString.SetColCount(6);
    EXPECT_EQ(g.Cells(5, 0), "E");
}

TEST_F(SpreadBaseCalls, TextsWrittenThroughTheStoreAreCalculated)
{
    TStringGrid& store = g;
    store.SetCells(1, 1, "2");
    store.SetCells(2, 1, "=A1*3");
    EXPECT_EQ(Value(g, "B1"), 6);
    store.SetCells(1, 1, "5");  // a value its dependents read
    EXPECT_EQ(Value(g, "B1"), 15);
    store.SetCells(2, 1, "text");  // the formula is gone
    EXPECT_FALSE(g.HasFormula(2, 1));
}

TEST_F(SpreadBaseCalls, PlainCellTransferIsTheSpreadsheetsOwnOptIn)
{
    class TSheet : public TQelSpreadGrid {};  // adds nothing, opts in to nothing
    TSheet sub;
    EXPECT_TRUE(g.PlainCellTransfer());
    EXPECT_FALSE(g.InlineSaveCellView());
    EXPECT_FALSE(sub.PlainCellTransfer());
    // Both ways save the same file: values, formulas' values and texts.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray saved[2];
    int k = 0;
    for (TQelSpreadGrid* s : {&g, static_cast<TQelSpreadGrid*>(&sub)}) {
        SetupSheet(*s, 4, 4);
        s->SetCells(1, 1, "2");
        s->SetCells(2, 1, "=A1*3");
        s->SetCells(3, 2, "a, b");
        s->SetCells(1, 3, "'=not a formula");
        const QString path = dir.filePath(QStringLiteral("s%1.csv").arg(k));
        s->SaveToCSV(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        saved[k++] = f.readAll();
    }
    EXPECT_EQ(saved[0], saved[1]);
    EXPECT_TRUE(saved[0].contains("2,=A1*3")) << saved[0].constData();
}

}  // namespace
