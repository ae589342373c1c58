// Measuring cell texts, auto-sizing, zoom and the wheel.
#include "PaintTestSupport.h"

namespace {

class MeasureTest : public ::testing::Test {
protected:
    TPaintGrid g;
};

TEST_F(MeasureTest, ClampToLimits)
{
    EXPECT_EQ(TQelStringGrid::ClampToLimits(5, 10, 0), 10);
    EXPECT_EQ(TQelStringGrid::ClampToLimits(500, 10, 0), 500);
}

}  // namespace
