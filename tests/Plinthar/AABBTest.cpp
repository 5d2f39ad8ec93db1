/*
 * Checks how an integer box grows to take in points, and how it rounds when scaled.
 */
#include "Plinthar/AABB.h"

#include <gtest/gtest.h>

namespace Plinthar {
namespace {

TEST(AABBTest, EncapsulateMovesTheLowEdgeOrElseTheHighOne) {
    // The box starts as a single point, so (2, 9) lowers the x minimum and raises the y maximum.
    AABB box(5, 5);
    box.Encapsulate(2, 9);
    EXPECT_EQ(box, AABB(2, 5, 5, 9));
    box.Encapsulate(8, 1);
    EXPECT_EQ(box, AABB(2, 1, 8, 9));
    box.Encapsulate(4, 4);  // inside: unchanged
    EXPECT_EQ(box, AABB(2, 1, 8, 9));
    EXPECT_EQ(box.w(), 6);
    EXPECT_EQ(box.h(), 8);
    EXPECT_EQ(box.ToRect(), Rect(2, 1, 6, 8));
    EXPECT_EQ(box.ToString(), "x: 2, y: 1, w: 6, h: 8");
}

TEST(AABBTest, ScalingTruncatesEachValue) {
    const AABB area(0, 0, 2400, 1080);
    const float downsize = 3.2199379f;
    const AABB small = area / downsize;
    EXPECT_EQ(small, AABB(0, 0, 745, 335));
    // 745 * 3.2199 is about 2398.9 and is cut to 2398, so scaling down and up again loses pixels.
    EXPECT_EQ(small * downsize, AABB(0, 0, 2398, 1078));
    EXPECT_EQ(AABB(-7, 7, 9, -9) / 2.0f, AABB(-3, 3, 4, -4));
}

}  // namespace
}  // namespace Plinthar
