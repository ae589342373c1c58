/// @file
/// The sort plan: sort levels (a column, a direction, a sort style) and the settings
/// that decide the order, turned into a row permutation.  The cells are read through
/// a key source, so the ordering works on a grid and on plain data alike.
#pragma once

#include "rows/GridSort.h"

#include <QString>

#include <functional>
#include <vector>

/// What a computed cell (a spreadsheet's formula) is compared by: kNone compares the
/// cell's text as usual; otherwise the number, the text, or an error (after numbers
/// and texts).
struct TSortCellValue {
    /// What the value is.
    enum TKind : uint8_t { kNone, kNumber, kText, kError };
    /// What the value is.
    TKind Kind = kNone;
    /// The number, for kNumber.
    double Number = 0;
    QString Text;  ///< for kText the value, otherwise the shown text (when asked for)
};

/// One sort level: a column, its direction and how its cells compare.
struct TSortLevelSpec {
    /// The column the key source is asked about.
    int Col = 0;
    /// 1 ascending, -1 descending.
    int Dir = 1;
    /// How the column's texts compare.
    TSortStyle Style = ssAutomatic;
    /// Taken out of the text before a numeric or financial comparison.
    QString Prefix, Suffix;
    /// The level takes no part: its rows stay tied and go to the next level.
    bool Ignored = false;
};

/// The settings that decide the order besides the levels.
struct TSortPlanSettings {
    /// Rows equal on one level are ordered by the next level.
    bool Full = true;
    /// Automatic levels compare texts without regard to (ASCII) letter case.
    bool IgnoreCase = false;
    /// Empty cells keep out of the order and go to BlankPos in both directions.
    bool IgnoreBlanks = false;
    /// Where empty cells go when IgnoreBlanks is set.
    TSortBlankPosition BlankPos = blFirst;
};

/// What the sort reads from the cells.  Rows and columns are the caller's own
/// numbers; every call comes from the thread that sorts.
class TSortKeySource {
public:
    virtual ~TSortKeySource() = default;
    /// Called once when the sort first reaches a level, before any of its keys are
    /// made: a source may fill in the column's style, prefix, suffix or Ignored here.
    virtual void PrepareLevel(TSortLevelSpec& level) const { (void)level; }
    /// The text of a cell that is compared.
    virtual QString Text(int col, int row) const = 0;
    /// The computed value of a non-empty cell; kNone for a plain cell.  shownText:
    /// also the shown text of a number or an error (the text styles compare it).
    virtual TSortCellValue Value(int col, int row, bool shownText) const
    {
        (void)col;
        (void)row;
        (void)shownText;
        return {};
    }
    /// The text an ssHTML level takes the mark-up out of.
    virtual QString MarkupText(int col, int row) const { return Text(col, row); }
    /// The cell shows a check box (automatic levels order those after everything).
    virtual bool HasCheckBox(int col, int row) const
    {
        (void)col;
        (void)row;
        return false;
    }
    /// 1 for a checked cell, else 0.
    virtual double CheckState(int col, int row) const
    {
        (void)col;
        (void)row;
        return 0;
    }
    /// The ordering value of a cell's picture; -1 for none.
    virtual double PictureValue(int col, int row) const
    {
        (void)col;
        (void)row;
        return -1;
    }
    /// Compares two texts for ssCustom (below, equal to or above 0).
    virtual int CustomCompare(int col, const QString& a, const QString& b) const
    {
        (void)col;
        (void)a;
        (void)b;
        return 0;
    }
    /// Compares two rows' cells for ssRaw (below, equal to or above 0).
    virtual int RawCompare(int col, int row1, int row2) const
    {
        (void)col;
        (void)row1;
        (void)row2;
        return 0;
    }
};

/// A key source over a table of texts, Cells[row][col] (a missing cell is empty),
/// with the ssCustom and ssRaw comparisons as plain functions.
class TSortTable : public TSortKeySource {
public:
    std::vector<std::vector<QString>> Cells;
    std::function<int(int col, const QString& a, const QString& b)> Custom;
    std::function<int(int col, int row1, int row2)> Raw;

    QString Text(int col, int row) const override;
    int CustomCompare(int col, const QString& a, const QString& b) const override;
    int RawCompare(int col, int row1, int row2) const override;
};

/// The order of rows first .. last as newToOld relative to first: position i takes
/// row first + result[i].  The order is stable; levels after the first decide only
/// among rows the earlier ones left equal (with settings.Full).
std::vector<int> SortPlanOrder(const TSortKeySource& source,
                               const std::vector<TSortLevelSpec>& levels,
                               const TSortPlanSettings& settings, int first, int last);

/// Compares the cells of two rows on one level, ascending; with IgnoreBlanks an empty
/// cell against a filled one goes to BlankPos for the given direction.
int SortPlanCompare(const TSortKeySource& source, TSortLevelSpec level,
                    const TSortPlanSettings& settings, int row1, int row2,
                    TSortDirection direction);
