// What the workbook targets share: lowered load limits (a fuzz input is at most
// 64 kB; the limits are checked, not the grid's patience) and the load of a
// file into a plain grid through the grid's own operation.
#pragma once

#include "FuzzFiles.h"
#include "PackageStream.h"
#include "QelGrid.h"
#include "QelGridOffice.h"
#include "SysUtils.h"
#include "Workbook.h"

namespace fuzzbook {

inline void LowerLimits()
{
    TReadLimits& l = DefaultReadLimits();
    l.MaxCells = 200'000;
    l.MaxChars = 4'000'000;
    l.MaxInflated = 64 << 20;
    l.RatioFloor = 1 << 20;
}

// Lists the sheets, reads every sheet, then loads the active one into a grid.
inline void LoadEverything(const QString& path)
{
    LowerLimits();
    try {
        auto reader = TWorkbookReader::Open(path);
        for (int i = 0; i < int(reader->Sheets().size()) && i < 8; ++i)
            reader->ReadSheet(i);
    } catch (const EOfficeError&) {
    }
    TQelStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    try {
        LoadFromXLS(grid, path);
        // What loaded is walked once, as a save would.
        if (qint64(grid.ColCount()) * grid.RowCount() <= 1'000'000)
            for (int r = 0; r < grid.RowCount(); ++r)
                for (int c = 0; c < grid.ColCount(); ++c)
                    (void)grid.SaveCellText(c, r);
    } catch (const Exception&) {
    }
}

}  // namespace fuzzbook
