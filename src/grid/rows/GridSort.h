/// @file
/// Sort settings of the grid and the comparison helpers that do not need a grid.
#pragma once

#include "Types.h"

#include <QString>

#include <cstdint>
#include <vector>

/// How a column's texts compare: found from the texts (ssAutomatic), as text with or
/// without letter case, as numbers, dates, times, money, mark-up removed, and more.
enum TSortStyle : uint8_t {
    ssAutomatic,
    ssAlphabetic,
    ssNumeric,
    ssDate,
    ssAlphaNoCase,
    ssAlphaCase,
    ssShortDateEU,
    ssShortDateUS,
    ssCustom,
    ssFinancial,
    ssAnsiAlphaCase,
    ssAnsiAlphaNoCase,
    ssRaw,
    ssHTML,
    ssImages,
    ssCheckBox,
    ssDateTime,
    ssTime,
    ssAlphaNumeric,
    ssAlphaNumericNoCase,
    ssNatural
};
/// Ascending or descending order.
enum TSortDirection : uint8_t { sdAscending, sdDescending };
/// Where empty cells go when they are kept out of the order: first or last.
enum TSortBlankPosition : uint8_t { blFirst, blLast };
/// The key that, held while clicking, adds a column to a sort on several columns.
enum TIndexSortKey : uint8_t { ikShift, ikCtrl };

/// Multi-column sort: each entry a real column, bit 31 set for a descending column.
class TSortIndexList : public std::vector<int32_t> {
public:
    /// The flag of a descending column in an entry.
    static constexpr uint32_t kDescending = 0x80000000u;
    /// Appends a column in the given direction.
    void AddIndex(int ColumnIndex, bool Ascending);
    /// The position of a column in the list, or -1.
    int FindIndex(int ColumnIndex) const;
    /// Turns a listed column's direction round.
    void ToggleIndex(int ColumnIndex);
    /// The real column of an entry.
    static int Column(int32_t entry) { return int(uint32_t(entry) & ~kDescending); }
    /// Whether an entry sorts descending.
    static bool Descending(int32_t entry) { return (uint32_t(entry) & kDescending) != 0; }
};

/// How the grid sorts: the current sort, what clicks on the sort row do, what moves,
/// how texts compare and how sort headers look.
class TSortSettings {
public:
    /// Clicking the sort row's header cells sorts by that column and shows the sort mark.
    bool Show = false;
    /// Shift- or Control-clicks (IndexSortKey) build a sort on several columns.
    bool IndexShow = false;
    /// Rows equal in one sort column are ordered by the next sort column.
    bool Full = true;
    /// Only the sort column's cells move; the rest of every row stays.
    bool SingleColumn = false;
    /// Empty cells keep out of the order and go to BlankPos.
    bool IgnoreBlanks = false;
    /// Where empty cells go when IgnoreBlanks is set.
    TSortBlankPosition BlankPos = blFirst;
    /// Find each column's comparison from its texts (else DefaultFormat).
    bool AutoFormat = true;
    /// The direction of the current sort.
    TSortDirection Direction = sdAscending;
    /// The first column keeps its place when the grid has fixed columns.
    bool NormalCellsOnly = false;
    /// Clicks on the header cells of fixed columns sort too.
    bool FixedCols = false;
    /// The real column of the current sort (-1: none).
    int32_t Column = -1;
    /// The fixed row whose clicks sort.
    int32_t Row = 0;
    /// Merged cells are merged again the same way after a sort.
    bool AutoColumnMerge = false;
    /// A colour for the marks of a sort on several columns; stored and copied, not drawn yet.
    TColor IndexColor = TColor(0xFFFF);
    /// The direction of the first click on a column.
    TSortDirection InitSortDirection = sdAscending;
    /// A third click on the sort column returns the rows to their unsorted order.
    bool UndoSort = false;
    /// Sorting a grouped grid sorts within the groups; stored and copied, not read yet.
    bool AutoSortForGrouping = true;
    /// Compare the texts as shown (display formats applied) instead of the stored ones.
    bool SortOnVirtualCells = true;
    /// Compare texts without regard to letter case (when AutoFormat is off).
    bool IgnoreCase = false;
    /// A colour for the sort column's header cell; stored and copied, not drawn yet.
    TColor HeaderColor = clNone;
    /// A second colour for the sort column's header; stored and copied, not drawn yet.
    TColor HeaderColorTo = clNone;
    /// A colour for the lower half of the sort column's header; stored and copied, not
    /// drawn yet.
    TColor HeaderMirrorColor = clNone;
    /// A second colour for the lower half of the sort column's header; stored and copied,
    /// not drawn yet.
    TColor HeaderMirrorColorTo = clNone;
    /// The key that adds a column to a sort on several columns.
    TIndexSortKey IndexSortKey = ikShift;
    /// The comparison when AutoFormat is off.
    TSortStyle DefaultFormat = ssAutomatic;

    /// Copies every setting.
    void Assign(const TSortSettings& other) { *this = other; }
};

/// "d.m.y" / "m/d/y" / "d-m-y" short dates for ordering: day and month by `dayFirst`,
/// a year of one or two digits gets a century (25 or less: 20xx, else 19xx), longer
/// years stand as written.  False when the text is not such a date.
bool ShortDateSortValue(QStringView text, bool dayFirst, double& value);
