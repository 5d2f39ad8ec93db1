/*
 * Checks the measuring steps behind finding a symbol, from single black and white runs up to the
 * symbol's dimension. Runs are counted along a line, scored against the finder ratios 1:1:3:1:1,
 * and the scores tell a finder centre from a point beside it. Further tests put three finder
 * centres in order and derive from them the dimension, the module size and the expected alignment
 * point. Small matrices written as text rows, or finders drawn at known places, give results that
 * can be checked by hand.
 */
#include "QrScan/Locator.h"

#include "Platform/Qr/BitMatrix.h"
#include "Support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using QrScan::Locator;
using QrScan::Point;
using QrScanTesting::DrawFinder;
using QrScanTesting::MatrixFromRows;

TEST(LocatorTest, SumsDoublesAndIntegers) {
    const std::vector<double> reals{1.5, 2.25, -0.75};
    const std::vector<int> integers{3, -1, 7};
    EXPECT_DOUBLE_EQ(Locator::Sum(reals), 3.0);
    EXPECT_EQ(Locator::Sum(integers), 9);
    EXPECT_DOUBLE_EQ(Locator::Sum(std::vector<double>{}), 0.0);
}

struct WalkCase {
    const char* name;
    Point origin;
    Point end;
    int length;
    // Alternating lengths that start with black, padded to length entries.
    std::vector<double> runs;
};

TEST(LocatorTest, WalkTowardsPointCountsRunsBlackFirst) {
    const BitMatrix row = MatrixFromRows({"..###..#", "##..##.."});
    // In row 0 the black columns are 2 to 4 and 7; in row 1 they are 0, 1, 4 and 5. A run counts
    // once the colour after it has been met, so a run still open at the end point is reported as
    // 0.
    const WalkCase cases[] = {
        // A white origin is a switch point of its own: the first run is 0.
        {"white origin", {0, 0}, {7, 0}, 3, {0, 2, 3}},
        {"black origin", {2, 0}, {7, 0}, 2, {3, 2}},
        // The walk ends at the end point and pads the missing runs with 0.
        {"end reached first", {0, 1}, {5, 1}, 5, {2, 2, 0, 0, 0}},
        // Beyond the last column everything reads white.
        {"off the right edge", {7, 0}, {12, 0}, 2, {1, 0}},
        {"point to itself", {3, 0}, {3, 0}, 3, {0, 0, 0}},
        // Coordinates are truncated toward zero.
        {"fractional origin", {2.9, 0.7}, {7.2, 0.1}, 2, {3, 2}},
        {"leftwards", {4, 0}, {0, 0}, 2, {3, 0}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Locator::CountBlackWhiteRunTowardsPoint(c.origin, c.end, row, c.length), c.runs);
    }
}

TEST(LocatorTest, SteepWalkFollowsTheColumns) {
    const BitMatrix column = MatrixFromRows({"#.", "#.", ".#", ".#", "#.", ".."});
    // Column 0 reads black, black, white, white, black, white: the last white closes the third
    // run.
    EXPECT_EQ(Locator::CountBlackWhiteRunTowardsPoint({0, 0}, {0, 5}, column, 3), (std::vector<double>{2, 2, 1}));
    // A diagonal walk of 45° is not steep: x is the major axis.
    const BitMatrix diagonal = MatrixFromRows({"#...", ".#..", "..#.", "...."});
    // Lengths are distances, not steps: three diagonal steps to the white corner measure about
    // 4.24. The white run is still open there and stays 0.
    const std::vector<double> runs = Locator::CountBlackWhiteRunTowardsPoint({0, 0}, {3, 3}, diagonal, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0], std::hypot(3.0, 3.0));
    EXPECT_EQ(runs[1], 0.0);
}

TEST(LocatorTest, WalkOutsideTheRowsOrLeftOfTheMatrixThrows) {
    const BitMatrix matrix = MatrixFromRows({"###", "###"});
    // The matrix is all black, so no colour change can end the walk before it leaves. A negative
    // column throws, whereas columns past the right edge read white.
    EXPECT_THROW(Locator::CountBlackWhiteRunTowardsPoint({1, 0}, {-3, 0}, matrix, 2), std::out_of_range);
    EXPECT_THROW(Locator::CountBlackWhiteRunTowardsPoint({1, 1}, {1, 5}, matrix, 2), std::out_of_range);
    EXPECT_THROW(Locator::CountBlackWhiteRunTowardsPoint({0, NAN}, {1, 5}, matrix, 2), std::out_of_range);
}

TEST(LocatorTest, TwoSidedRunMergesTheCentreRun) {
    //                                  012345678
    const BitMatrix row = MatrixFromRows({".#.###.#."});
    // Away runs outward from the origin, the merged centre, then the runs towards the end.
    EXPECT_EQ(Locator::CountBlackWhiteRun({4, 0}, {8, 0}, row, 5), (std::vector<double>{1, 1, 3, 1, 1}));
    // An even length rounds the half up: 2 runs each way, 3 entries.
    EXPECT_EQ(Locator::CountBlackWhiteRun({4, 0}, {8, 0}, row, 4), (std::vector<double>{1, 3, 1}));
    // One run each way leaves just the merged centre.
    EXPECT_EQ(Locator::CountBlackWhiteRun({4, 0}, {8, 0}, row, 1), (std::vector<double>{3}));
}

TEST(LocatorTest, ScoresRunsAgainstRatios) {
    const std::vector<double> ratios{1, 1, 3, 1, 1};
    // Entry 0 is the length of one ratio unit, 14 / 7 = 2. Entry 1 sums the squared gaps between
    // each run and that unit times its ratio.
    auto perfect = Locator::ScoreBlackWhiteRun(std::vector<double>{2, 2, 6, 2, 2}, ratios);
    EXPECT_DOUBLE_EQ(perfect[0], 2.0);
    EXPECT_DOUBLE_EQ(perfect[1], 0.0);
    // average = 14 / 7 = 2; error = 1² + 0 + 2² + 1² + 0.
    auto rough = Locator::ScoreBlackWhiteRun(std::vector<double>{3, 2, 4, 1, 4}, ratios);
    EXPECT_DOUBLE_EQ(rough[0], 2.0);
    EXPECT_DOUBLE_EQ(rough[1], 1.0 + 4.0 + 1.0 + 4.0);
    EXPECT_THROW(Locator::ScoreBlackWhiteRun(std::vector<double>{1, 1, 3}, ratios), std::out_of_range);
}

TEST(LocatorTest, ScorePatternPrefersAFinderCentre) {
    BitMatrix matrix(60, 60);
    DrawFinder(matrix, 30, 30, 3);
    const std::vector<double> ratios{1, 1, 3, 1, 1};
    const double centre = Locator::ScorePattern({30, 30}, ratios, matrix);
    // Six pixels are two modules at this size, which puts the point in the finder's white ring. A
    // lower score is better.
    const double offCentre = Locator::ScorePattern({36, 31}, ratios, matrix);
    EXPECT_TRUE(std::isfinite(centre));
    EXPECT_LT(centre, offCentre);
    // A walk that reads a negative column fails, and a failure scores +∞.
    EXPECT_EQ(Locator::ScorePattern({-2, 30}, ratios, matrix), INFINITY);
}

TEST(LocatorTest, ReordersFinderCentresIntoCornerOrder) {
    const Point topLeft{10, 10}, topRight{50, 12}, bottomLeft{8, 50};
    // The result runs bottom left, top left, top right. The top left is opposite the longest side,
    // about 56.6 against 40.05 for the other two; as those are equal, only the sense of the turn
    // tells the remaining points apart.
    const std::array<Point, 3> expected{bottomLeft, topLeft, topRight};
    const Point orders[6][3] = {
        {topLeft, topRight, bottomLeft}, {topLeft, bottomLeft, topRight}, {topRight, topLeft, bottomLeft},
        {topRight, bottomLeft, topLeft}, {bottomLeft, topLeft, topRight}, {bottomLeft, topRight, topLeft},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0].ToString() + " / " + order[1].ToString() + " / " + order[2].ToString());
        EXPECT_EQ(Locator::ReorderFinderPatterns(order[0], order[1], order[2]), expected);
    }
}

struct DimensionCase {
    double topModules;   // finder-to-finder distance along the top, in modules
    double sideModules;  // along the left side
    int dimension;
};

TEST(LocatorTest, ComputesDimensionWithEvenRoundingAndModuloFourCorrection) {
    // The two rounded distances are averaged and 7 is added, 3.5 modules beyond each centre. Then
    // remainder 0 by four adds one, remainder 2 takes one off, and 1 and 3 stay. So 17 gives 24,
    // then 25.
    const DimensionCase cases[] = {
        {20.5, 21.5, 29},  // 20 + 22 (halves to even) → 28 → remainder 0 → 29
        {14, 14, 21},      // 21 stays
        {15, 15, 21},      // 22 → 21
        {17, 17, 25},      // 24 → 25
        {16, 16, 23},      // 23 is left as measured
        {14.5, 14.5, 21},  // 14 + 14 → 21
    };
    // Two pixels per module keep the half modules whole: 20.5 modules are 41 px, so the casts
    // below lose nothing.
    const int module = 2;
    for (const DimensionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.topModules << " × " << c.sideModules);
        const int top = static_cast<int>(c.topModules * module);
        const int side = static_cast<int>(c.sideModules * module);
        BitMatrix matrix(top + 60, side + 60);
        DrawFinder(matrix, 30, 30, module);
        DrawFinder(matrix, 30 + top, 30, module);
        DrawFinder(matrix, 30, 30 + side, module);
        auto [dimension, moduleSize] = Locator::ComputeDimension({30, 30}, {30.0 + top, 30}, {30, 30.0 + side}, matrix);
        EXPECT_DOUBLE_EQ(moduleSize, module);
        EXPECT_EQ(dimension, c.dimension);
    }
}

TEST(LocatorTest, ComputeDimensionRejectsModulesUnderOnePixel) {
    BitMatrix matrix(40, 40);
    DrawFinder(matrix, 20, 20, 2);
    try {
        // A proper finder is drawn here, so the failure comes from the coincident centres alone.
        Locator::ComputeDimension({20, 20}, {20, 20}, {20, 20}, matrix);
        FAIL() << "three coincident centres measure no module";
    } catch (const std::runtime_error& e) {
        // The text matters as well as the type. An out_of_range from a walk is a logic_error and
        // would not be caught here.
        EXPECT_STREQ(e.what(), "Invalid module size");
    }
}

TEST(LocatorTest, EstimatesAlignmentThreeModulesInsideTheParallelogram) {
    // 20 modules between the centres: the fourth corner pulled back by 3 / 20 of the diagonal.
    Point estimate = Locator::EstimateAlignmentPattern({10, 20}, {110, 20}, {10, 120}, 5.0);
    EXPECT_DOUBLE_EQ(estimate.x, 10 + 0.85 * 100);
    EXPECT_DOUBLE_EQ(estimate.y, 20 + 0.85 * 100);
}

TEST(PointTest, DistanceAndText) {
    EXPECT_DOUBLE_EQ(Point::Distance({1, 2}, {4, 6}), 5.0);
    // Whole coordinates print without decimals.
    EXPECT_EQ(Point(1.5, -3).ToString(), "x: 1.5, y: -3");
}

}  // namespace
