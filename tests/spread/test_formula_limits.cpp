// Inputs found by fuzzing the engine from outside (each is also in the fuzz
// corpus): texts that grow without bound through a chain of formulas, and a long
// word where a reference could stand.
#include "QelSprd.h"
#include "SpreadTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class TSheet : public TQelSpreadGrid {
public:
    using TQelSpreadGrid::BuildCsvUtf8;
};

TEST(FormulaLimits, GrowingTextChainsStopWithAnOverflowError)
{
    struct Case {
        const char* name;
        QString first;
        QString chained;  // %1: the cell above
        int rows;
    };
    const std::vector<Case> cases = {
        {"substitute", QString(40, u'x'), QStringLiteral("=SUBSTITUTE(%1;\"x\";%1)"), 3},
        {"concatenate", QStringLiteral("abcdefghijklmnop"),
         QStringLiteral("=CONCATENATE(%1;%1;%1;%1)"), 15},
    };
    for (const Case& k : cases) {
        TSheet g;
        SetupSheet(g, 4, k.rows + 3);
        TErrorLog log;
        log.Attach(g);
        g.SetCells(1, 1, k.first);
        for (int r = 2; r <= k.rows + 1; ++r)
            g.SetCells(1, r, k.chained.arg(QStringLiteral("A%1").arg(r - 1)));
        g.Recalc();
        bool overflow = false;
        for (int r = 2; r <= k.rows + 1; ++r) {
            const TFormulaValue v = g.GetCalcValue(1, r);
            EXPECT_LE(v.Text.size(), MaxFormulaTextLength) << k.name << " row " << r;
            overflow = overflow || log.Has(1, r, feOverflow);
        }
        EXPECT_TRUE(overflow) << k.name;
        // The sheet still saves: its formulas as written, one row each.
        const QList<QByteArray> lines = g.BuildCsvUtf8().split('\n');
        ASSERT_GT(lines.size(), k.rows + 1) << k.name;
        for (int r = 1; r <= k.rows + 1; ++r) {
            QString cell = r == 1 ? k.first : k.chained.arg(QStringLiteral("A%1").arg(r - 1));
            if (cell.contains(u'"'))
                cell = u'"' + cell.replace(u"\""_s, u"\"\""_s) + u'"';
            EXPECT_EQ(QString::fromUtf8(lines[r - 1]), cell + u",\"\",\"\"\r"_s)
                << k.name << " row " << r;
        }
    }
}

TEST(FormulaLimits, LongWordsAreNoReference)
{
    for (int n : {5, 14, 40, 400}) {
        TQelSpreadGrid g;
        SetupSheet(g);
        TErrorLog log;
        log.Attach(g);
        g.SetCells(1, 1, QStringLiteral("=") + QString(n, u'Z'));
        g.Recalc();
        // An unknown name, reported as such for A1 (and nothing else).
        ASSERT_FALSE(log.Items.empty()) << n;
        for (const TErrorLog::TItem& i : log.Items) {
            EXPECT_EQ(i.Type, feInvalidQualifier) << n;
            EXPECT_EQ(i.Message, u"Invalid qualifier"_s) << n;
            EXPECT_EQ(i.Col, 1) << n;
            EXPECT_EQ(i.Row, 1) << n;
        }
    }
}

}  // namespace
