// Screenshot checks of the workbench on the real X11 platform: where the current
// cell's highlighted headers are, and whether text is drawn in a box.
#pragma once

#include <QImage>
#include <QPoint>

#include <algorithm>

namespace x11test {

// The centre of the column header (the topmost highlighted pixels) and of the row
// header (the leftmost ones) of the current cell.
struct HeaderSpots {
    int count = 0;
    QPoint colHeader;
    QPoint rowHeader;
};

inline HeaderSpots findHighlightedHeaders(const QImage& img)
{
    const QRgb highlight = qRgb(244, 183, 121);
    HeaderSpots s;
    int minX = img.width(), minY = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF)) {
                ++s.count;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    if (s.count == 0)
        return s;
    long cx = 0, cy = 0, nc = 0, rx = 0, ry = 0, nr = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF)) {
                if (y < minY + 12) {
                    cx += x, cy += y, ++nc;
                } else if (x < minX + 12) {
                    rx += x, ry += y, ++nr;
                }
            }
    if (nc)
        s.colHeader = QPoint(int(cx / nc), int(cy / nc));
    if (nr)
        s.rowHeader = QPoint(int(rx / nr), int(ry / nr));
    return s;
}

// Dark (text) pixels in a box around a point of the screenshot.
inline int darkIn(const QImage& img, int cx, int cy, int halfWidth, int halfHeight)
{
    int dark = 0;
    for (int y = std::max(0, cy - halfHeight); y <= std::min(img.height() - 1, cy + halfHeight);
         ++y)
        for (int x = std::max(0, cx - halfWidth); x <= std::min(img.width() - 1, cx + halfWidth);
             ++x)
            dark += qGray(img.pixel(x, y)) < 80;
    return dark;
}

}  // namespace x11test
