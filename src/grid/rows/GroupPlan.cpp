// The grouping plan: one walk over the grouped texts.
#include "rows/GroupPlan.h"

QString GroupSentinel() { return QString(QChar(0x00FF)) + QChar(0x00FE); }

int TGroupPlan::Inserted() const
{
    // Counts the negative entries, which are the header and summary rows.
    int n = 0;
    for (int s : Source)
        n += s < 0 ? 1 : 0;
    return n;
}

std::vector<int> TGroupPlan::NewToOld() const
{
    // Inserted rows are numbered after the old rows, in layout order: Source {-1, 0, 1, -2} gives
    // {2, 0, 1, 3}.
    int old = 0;
    for (int s : Source)
        old += s >= 0 ? 1 : 0;
    std::vector<int> out;
    out.reserve(Source.size());
    int next = old;
    for (int s : Source)
        out.push_back(s >= 0 ? s : next++);
    return out;
}

TGroupPlan MakeGroupPlan(const std::vector<QStringView>& values, bool summary)
{
    TGroupPlan plan;
    const int n = int(values.size());
    if (n == 0)
        return plan;
    plan.Source.reserve(size_t(n));
    const QString sentinel = GroupSentinel();
    int i = 0;
    // Only rows that hold the sentinel before the first other text become leading rows and keep
    // their indices.
    while (i < n && values[size_t(i)] == sentinel)
        plan.Source.push_back(i++);
    plan.Leading = i;
    if (i == n) {
        // No group at all: one node over every row, on the first row itself.
        plan.Nodes.push_back({0, n, false, QString()});
    } else if (summary && plan.Leading > 0) {
        // The leading rows are closed like a group above the first header.
        plan.Summaries.push_back(int(plan.Source.size()));
        plan.Source.push_back(TGroupPlan::kSummary);
    }
    while (i < n) {
        const QStringView value = values[size_t(i)];
        // Row is the header's index in Source, and Span starts at 1 for the header itself.
        TGroupPlanNode node{int(plan.Source.size()), 1, true, value.toString()};
        plan.Source.push_back(TGroupPlan::kHeader);
        // Only neighbouring equal texts join a group, so a, a, b, a gives three nodes.
        while (i < n && values[size_t(i)] == value) {
            plan.Source.push_back(i++);
            ++node.Span;
        }
        plan.Nodes.push_back(node);
        if (summary) {
            plan.Summaries.push_back(int(plan.Source.size()));
            plan.Source.push_back(TGroupPlan::kSummary);
        }
    }
    // When every row is leading, the branch above skipped its summary, so the single summary row
    // is added here after all rows.
    if (summary && plan.Leading == n) {
        plan.Summaries.push_back(int(plan.Source.size()));
        plan.Source.push_back(TGroupPlan::kSummary);
    }
    return plan;
}

TGroupPlan MakeGroupPlan(const std::vector<QString>& values, bool summary)
{
    // The views point into the strings in values, which live for the whole call.
    return MakeGroupPlan(std::vector<QStringView>(values.begin(), values.end()), summary);
}

std::vector<int> UnGroupOrder(const std::vector<bool>& inserted)
{
    std::vector<int> order;
    order.reserve(inserted.size());
    // Two passes keep each kind in its own order: {true, false, false, true} gives {1, 2, 0, 3}.
    for (size_t i = 0; i < inserted.size(); ++i)
        if (!inserted[i])
            order.push_back(int(i));
    for (size_t i = 0; i < inserted.size(); ++i)
        if (inserted[i])
            order.push_back(int(i));
    return order;
}
