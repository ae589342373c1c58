// Inputs found by fuzzing the engine from outside (each is also in the fuzz
// corpus): texts that grow without bound through a chain of formulas, and a long
// word where a reference could stand.
#include "QelSprd.h"
#include "SpreadTestSupport.h"

#include <gtest/gtest.h>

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
        {"concatenate", QStringLiteral("abcdefghijklmnop"), QStringLiteral("=CONCATENATE(%1;%1;%1;%1)"), 15},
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
        // The sheet still saves.
        QByteArray out;
        EXPECT_NO_THROW(out = g.BuildCsvUtf8()) << k.name;
        EXPECT_FALSE(out.isEmpty()) << k.name;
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
        EXPECT_FALSE(log.Items.empty()) << n;  // an unknown name, reported
    }
}

}  // namespace
