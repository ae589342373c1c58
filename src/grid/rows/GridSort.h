// Sort settings of the grid and the comparison helpers that do not need a grid.
#pragma once

#include "Types.h"

#include <QString>

#include <cstdint>
#include <vector>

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
enum TSortDirection : uint8_t { sdAscending, sdDescending };
enum TSortBlankPosition : uint8_t { blFirst, blLast };
enum TIndexSortKey : uint8_t { ikShift, ikCtrl };

// Multi-column sort: each entry a real column, bit 31 set for a descending column.
class TSortIndexList : public std::vector<int32_t> {
public:
    static constexpr uint32_t kDescending = 0x80000000u;
    void AddIndex(int ColumnIndex, bool Ascending);
    int FindIndex(int ColumnIndex) const;
    void ToggleIndex(int ColumnIndex);
    static int Column(int32_t entry) { return int(uint32_t(entry) & ~kDescending); }
    static bool Descending(int32_t entry) { return (uint32_t(entry) & kDescending) != 0; }
};

class TSortSettings {
public:
    bool Show = false;
    bool IndexShow = false;
    bool Full = true;
    bool SingleColumn = false;
    bool IgnoreBlanks = false;
    TSortBlankPosition BlankPos = blFirst;
    bool AutoFormat = true;
    TSortDirection Direction = sdAscending;
    bool NormalCellsOnly = false;
    bool FixedCols = false;
    int32_t Column = -1;
    int32_t Row = 0;
    bool AutoColumnMerge = false;
    TColor IndexColor = TColor(0xFFFF);
    TSortDirection InitSortDirection = sdAscending;
    bool UndoSort = false;
    bool AutoSortForGrouping = true;
    bool SortOnVirtualCells = true;
    bool IgnoreCase = false;
    TColor HeaderColor = clNone;
    TColor HeaderColorTo = clNone;
    TColor HeaderMirrorColor = clNone;
    TColor HeaderMirrorColorTo = clNone;
    TIndexSortKey IndexSortKey = ikShift;
    TSortStyle DefaultFormat = ssAutomatic;

    void Assign(const TSortSettings& other) { *this = other; }
};

// "d.m.y" / "m/d/y" / "d-m-y" short dates for ordering: day and month by `dayFirst`,
// a year of one or two digits gets a century (25 or less: 20xx, else 19xx), longer
// years stand as written.  False when the text is not such a date.
bool ShortDateSortValue(QStringView text, bool dayFirst, double& value);
