// The grouping plan on plain data: where header and summary rows go, what each node
// spans, the sentinel rule, and the reverse order that takes the inserted rows out.
#include "rows/GroupPlan.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

// The layout as text: "H(A,3)" a header row heading a node of span 3 over group A,
// "N(3)" a headerless node on a data row, "S" a summary row, "0".."9" the old rows.
QString Describe(const TGroupPlan& plan)
{
    QStringList out;
    size_t node = 0;
    for (size_t r = 0; r < plan.Source.size(); ++r) {
        QString cell;
        const bool isNode = node < plan.Nodes.size() && plan.Nodes[node].Row == int(r);
        if (plan.Source[r] == TGroupPlan::kHeader) {
            EXPECT_TRUE(isNode) << r;
            cell =
                QStringLiteral("H(%1,%2)").arg(plan.Nodes[node].Value).arg(plan.Nodes[node].Span);
        } else if (plan.Source[r] == TGroupPlan::kSummary) {
            cell = QStringLiteral("S");
        } else {
            cell = QString::number(plan.Source[r]);
            if (isNode)
                cell = QStringLiteral("N(%1):").arg(plan.Nodes[node].Span) + cell;
        }
        if (isNode)
            ++node;
        out << cell;
    }
    EXPECT_EQ(node, plan.Nodes.size());
    return out.join(u' ');
}

QString S() { return GroupSentinel(); }

struct TPlanCase {
    const char* Name;
    QStringList Values;
    bool Summary;
    QString Expected;
};

TEST(GroupPlan, LayoutTable)
{
    const TPlanCase cases[] = {
        {"A A B", {"A", "A", "B"}, false, "H(A,3) 0 1 H(B,2) 2"},
        {"A A B with summaries", {"A", "A", "B"}, true, "H(A,3) 0 1 S H(B,2) 2 S"},
        {"one row", {"x"}, false, "H(x,2) 0"},
        {"one row with summary", {"x"}, true, "H(x,2) 0 S"},
        {"all equal", {"a", "a", "a"}, true, "H(a,4) 0 1 2 S"},
        {"all different", {"1", "2", "3"}, false, "H(1,2) 0 H(2,2) 1 H(3,2) 2"},
        {"empty texts group too", {"", "", "b"}, false, "H(,3) 0 1 H(b,2) 2"},
        {"exact comparison", {"a", "A", "a"}, false, "H(a,2) 0 H(A,2) 1 H(a,2) 2"},
        {"leading sentinel", {S(), "A", "A"}, false, "0 H(A,3) 1 2"},
        {"leading sentinel, summaries", {S(), S(), "B"}, true, "0 1 S H(B,2) 2 S"},
        {"sentinel later is a value",
         {"A", S()},
         false,
         QStringLiteral("H(A,2) 0 H(%1,2) 1").arg(S())},
        {"only sentinels", {S(), S()}, false, "N(2):0 1"},
        {"only sentinels, summary", {S(), S()}, true, "N(2):0 1 S"},
        {"no rows", {}, true, ""},
    };
    for (const auto& c : cases) {
        std::vector<QString> values(c.Values.begin(), c.Values.end());
        const TGroupPlan plan = MakeGroupPlan(values, c.Summary);
        EXPECT_EQ(Describe(plan), c.Expected) << c.Name;
        // Every old row appears once, in order; the counts add up.
        int next = 0, inserted = 0;
        for (int s : plan.Source) {
            if (s < 0)
                ++inserted;
            else
                EXPECT_EQ(s, next++) << c.Name;
        }
        EXPECT_EQ(next, int(values.size())) << c.Name;
        EXPECT_EQ(plan.Inserted(), inserted) << c.Name;
        EXPECT_EQ(int(plan.Summaries.size()),
                  int(std::count(plan.Source.begin(), plan.Source.end(), TGroupPlan::kSummary)))
            << c.Name;
    }
}

TEST(GroupPlan, PermutationAndItsReverse)
{
    const std::vector<QString> values = {"a", "a", "b", "c", "c", "c"};
    for (bool summary : {false, true}) {
        const TGroupPlan plan = MakeGroupPlan(values, summary);
        const std::vector<int> newToOld = plan.NewToOld();
        const int total = int(newToOld.size());
        ASSERT_EQ(total, int(values.size()) + plan.Inserted());
        // A permutation: the old rows in order at their places, the inserted ones
        // (numbered after the old rows) at the header and summary places.
        std::vector<bool> seen(size_t(total), false);
        std::vector<bool> inserted(size_t(total), false);
        for (int r = 0; r < total; ++r) {
            ASSERT_FALSE(seen[size_t(newToOld[size_t(r)])]);
            seen[size_t(newToOld[size_t(r)])] = true;
            inserted[size_t(r)] = plan.Source[size_t(r)] < 0;
            EXPECT_EQ(newToOld[size_t(r)] >= int(values.size()), inserted[size_t(r)]);
        }
        // Ungrouping with the reverse order puts the old rows back first, in order.
        const std::vector<int> back = UnGroupOrder(inserted);
        for (int i = 0; i < int(values.size()); ++i)
            EXPECT_EQ(newToOld[size_t(back[size_t(i)])], i) << summary;
    }
}

}  // namespace
