// Shared pieces of the painting and measuring tests: a pinned look (Fusion style,
// a fixed palette, DejaVu Sans), rendering a grid into a QImage and reading pixels.
#pragma once

#include "Canvas.h"
#include "Colors.h"
#include "QelGrid.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <utility>

// A grid with the protected paint hooks open and pinned fonts.
class TPaintGrid : public TQelStringGrid {
public:
    TPaintGrid()
    {
        Font().SetName(QStringLiteral("DejaVu Sans"));
        Font().SetHeight(-12);
        FixedFont().SetName(QStringLiteral("DejaVu Sans"));
        FixedFont().SetHeight(-12);
        ActiveCellFont().SetName(QStringLiteral("DejaVu Sans"));
        ActiveCellFont().SetHeight(-12);
        SetClientSize(400, 300);
    }
    using TQelStringGrid::FocusChanged;

    // Disjunct selection modes, on while their set is present.
    std::optional<std::set<int>> DisjunctRows;
    std::optional<std::set<std::pair<int, int>>> DisjunctCells;
    bool DisjunctRowSelected(int ARow, bool& Selected) override
    {
        if (!DisjunctRows)
            return false;
        Selected = DisjunctRows->count(ARow) > 0;
        return true;
    }
    // The sort indicator of one header cell.
    TGridCoord SortCell{-1, -1};
    int SortDirection = 1;
    int SortIndicator(int ACol, int ARow) override
    {
        return ACol == SortCell.X && ARow == SortCell.Y ? SortDirection : 0;
    }
    bool DisjunctCellSelected(int ACol, int ARow, bool& Selected) override
    {
        if (!DisjunctCells)
            return false;
        Selected = DisjunctCells->count({ACol, ARow}) > 0;
        return true;
    }
};

// The bounding box of the pixels for which `ink` holds inside r (empty when none).
template <class F>
QRect InkBox(const QImage& image, const QRect& r, F ink)
{
    int l = INT_MAX, t = INT_MAX, rr = -1, b = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (ink(image.pixelColor(x, y))) {
                l = std::min(l, x);
                t = std::min(t, y);
                rr = std::max(rr, x);
                b = std::max(b, y);
            }
    return rr < 0 ? QRect() : QRect(QPoint(l, t), QPoint(rr, b));
}

// Text pixels on a light background.
inline bool Dark(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 128; }
inline QRect TextBox(const QImage& image, const QRect& r) { return InkBox(image, r, Dark); }

inline QImage RenderGrid(TQelStringGrid& g, int w, int h)
{
    g.SetClientSize(w, h);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    TCanvas canvas(&painter);
    g.Paint(canvas);
    return image;
}

// One cell painted with PaintCell at (0, 0) on its own picture.
inline QImage RenderCell(TQelStringGrid& g, int col, int row, int w, int h,
                         TGridDrawState state = {})
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    TCanvas canvas(&painter);
    g.PaintCell(canvas, col, row, TRect{0, 0, w, h}, state);
    g.NextPaintPass();
    return image;
}

inline TColor PixelAt(const QImage& image, int x, int y)
{
    return QColorToColor(image.pixelColor(x, y));
}

inline TColor Rgb(TColor c) { return QColorToColor(ColorToQColor(c)); }

// Saves the picture for a look by eye when ZELK_SAVE_PICTURES names a folder.
inline void SavePicture(const QImage& image, const char* name)
{
    const QByteArray dir = qgetenv("ZELK_SAVE_PICTURES");
    if (!dir.isEmpty())
        image.save(QString::fromUtf8(dir) + u'/' + QString::fromUtf8(name) +
                   QStringLiteral(".png"));
}
