// Cell painting: the visual-properties chain, pixels of PaintCell and of whole paint
// passes (gradients, grid lines, selection, headers of the active cell, merged cells,
// text placement, focus rectangle, looks).
#include "PaintTestSupport.h"

#include "QelGridLook.h"

#include <set>

namespace {

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(6);
        g.SetRowCount(8);
        for (int c = 0; c < g.ColCount(); ++c)
            g.SetColWidths(c, 60);
        for (int r = 0; r < g.RowCount(); ++r)
            g.SetRowHeights(r, 20);
    }
    TPaintGrid g;
};

TEST_F(PaintTest, SmokePicture)
{
    g.SetActiveCellShow(true);
    g.SetCells(1, 1, QStringLiteral("Hello"));
    g.SetCells(2, 2, QStringLiteral("12.5"));
    g.SetCells(1, 0, QStringLiteral("A"));
    g.FocusChanged(true);
    g.FocusCell(2, 3, true);
    g.FocusCell(3, 4, false);
    const QImage image = RenderGrid(g, 400, 200);
    SavePicture(image, "smoke");
    EXPECT_EQ(PixelAt(image, 0, 0), RGBColor(255, 255, 255));
}

}  // namespace
