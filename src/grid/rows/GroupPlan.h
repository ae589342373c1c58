/// @file
/// The grouping plan: from the grouped column's values, in the order the rows stand
/// after sorting, where the group header rows and summary rows go, which rows each
/// group node spans and which text heads it.  It is pure data, so the grid can build
/// its whole grouped layout in one pass (one row insertion, one permutation) instead
/// of inserting header and summary rows one at a time.
///
/// The rule: a group starts at every row whose text differs from the text of the row
/// above it; the row above the first row counts as holding the sentinel text
/// U+00FF U+00FE, so leading rows that hold the sentinel start no group and stay in
/// front, outside every group.  Each group becomes a header row (a node spanning the
/// header and its rows), the rows, and with summaries a summary row below them.  With
/// summaries on and leading rows present, a summary row also follows the leading rows.
/// When every row holds the sentinel there is no header: one node on the first row
/// spans all rows.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

/// One group of the plan.
struct TGroupPlanNode {
    /// Row of the node, counted from the first grouped row.
    int Row = 0;
    /// Rows the node covers, its own row included.
    int Span = 0;
    /// The node sits on an inserted header row (false only for the headerless node
    /// over rows that all hold the sentinel).
    bool Header = true;
    /// The group's text, written into the header row.
    QString Value;
};

/// The whole layout.
struct TGroupPlan {
    /// What each row of the new layout holds: the index of an old row (0-based among
    /// the grouped rows), or kHeader or kSummary for an inserted row.
    std::vector<int> Source;
    /// The groups, top to bottom.
    std::vector<TGroupPlanNode> Nodes;
    /// The inserted summary rows, top to bottom.
    std::vector<int> Summaries;
    /// The rows in front of the first group (those holding the sentinel).
    int Leading = 0;

    static constexpr int kHeader = -1;
    static constexpr int kSummary = -2;

    /// The number of inserted rows.
    int Inserted() const;
    /// Source as a permutation of the old rows followed by the inserted rows (which
    /// are numbered from the old row count on, in layout order).
    std::vector<int> NewToOld() const;
};

/// The text the row above the first row is taken to hold.
QString GroupSentinel();

/// The layout for rows with the given group texts (compared exactly, as stored).
TGroupPlan MakeGroupPlan(const std::vector<QStringView>& values, bool summary);
/// MakeGroupPlan() over texts.
TGroupPlan MakeGroupPlan(const std::vector<QString>& values, bool summary);

/// The reverse step: given which rows of a grouped layout are header or summary rows
/// (true) and which are data rows (false), the permutation that brings the data rows
/// to the front, in their order, and the inserted rows behind them.
std::vector<int> UnGroupOrder(const std::vector<bool>& inserted);
