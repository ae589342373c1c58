#include "SheetPicture.h"

#include "Canvas.h"
#include "QelSprd.h"

#include <QPainter>

#include <algorithm>
#include <vector>

bool ParseSheetRange(const TQelSpreadGrid& grid, const QString& text, TGridRect& range)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() < 1 || parts.size() > 2)
        return false;
    const TGridCoord a = grid.NameToCell(parts.front().trimmed());
    const TGridCoord b = grid.NameToCell(parts.back().trimmed());
    auto normal = [&](TGridCoord c) {
        // References stay within a size a sheet can have.
        return c.X >= grid.FixedCols() && c.Y >= grid.FixedRows() && c.X < 1000000 &&
               c.Y < 100000000;
    };
    if (!normal(a) || !normal(b))
        return false;
    range =
        TGridRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    return true;
}

QImage RenderSheetPicture(TQelStringGrid& grid, const TGridRect& range, QString& error)
{
    // Columns and rows in picture order: the fixed ones, then those of the range.
    std::vector<int> cols, rows;
    for (int c = 0; c < grid.FixedCols(); ++c)
        cols.push_back(c);
    for (int c = std::max(range.Left, grid.FixedCols()); c <= range.Right && c < grid.ColCount();
         ++c)
        cols.push_back(c);
    for (int r = 0; r < grid.FixedRows(); ++r)
        rows.push_back(r);
    for (int r = std::max(range.Top, grid.FixedRows()); r <= range.Bottom && r < grid.RowCount();
         ++r)
        rows.push_back(r);

    long long width = 0, height = 0;
    for (int c : cols)
        width += std::max(0, grid.ColWidths(c));
    for (int r : rows)
        height += std::max(0, grid.RowHeights(r));
    if (width <= 0 || height <= 0 || width > MaxSheetPictureSide || height > MaxSheetPictureSide) {
        error = QStringLiteral(
                    "the picture would be %1 x %2 pixels; at most %3 pixels a side can be drawn")
                    .arg(width)
                    .arg(height)
                    .arg(MaxSheetPictureSide);
        return {};
    }
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        error = QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(width).arg(height);
        return {};
    }
    image.fill(Qt::white);
    int fixedWidth = 0, fixedHeight = 0;
    for (int c = 0; c < grid.FixedCols(); ++c)
        fixedWidth += std::max(0, grid.ColWidths(c));
    for (int r = 0; r < grid.FixedRows(); ++r)
        fixedHeight += std::max(0, grid.RowHeights(r));
    {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        int y = 0;
        for (int r : rows) {
            const int h = std::max(0, grid.RowHeights(r));
            int x = 0;
            for (int c : cols) {
                const int w = std::max(0, grid.ColWidths(c));
                if (w > 0 && h > 0) {
                    // A merged area whose base cell lies left of or above the range is
                    // drawn from its base cell's place, which may fall on the fixed
                    // cells: the scrolled part of the picture keeps to its own area.
                    const bool fixedCol = c < grid.FixedCols();
                    const bool fixedRow = r < grid.FixedRows();
                    TCanvasClip clip(canvas,
                                     TRect{fixedCol ? 0 : fixedWidth, fixedRow ? 0 : fixedHeight,
                                           int(width), int(height)});
                    grid.PaintCell(canvas, c, r, TRect{x, y, x + w, y + h}, TGridDrawState{});
                }
                x += w;
            }
            y += h;
        }
    }
    // Merged areas paint once per pass; the next picture is a new pass.
    grid.NextPaintPass();
    return image;
}
