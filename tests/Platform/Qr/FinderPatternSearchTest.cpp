/*
 * Finder patterns are searched for in black-and-white matrices, and the candidates are compared
 * with known centres and module sizes. Most inputs are drawn straight into a matrix, which keeps
 * the expected positions exact; the last test sends a rendered picture through luminance and
 * binarizer first. The second argument of the search is the smallest module size, in pixels, that
 * may be reported.
 */
#include "Platform/Qr/FinderPatternSearch.h"

#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using QrScanTesting::DrawFinder;

struct DrawnFinder {
    int cx;
    int cy;
    int module;
};

/// The candidate nearest to (x, y), or none.
const FinderCandidate* Nearest(const std::vector<FinderCandidate>& candidates, float x, float y) {
    // The result points into the caller's vector and is valid only as long as that vector is. On a
    // tie the earlier candidate stays, and an empty list gives null, which callers check before
    // use.
    const FinderCandidate* nearest = nullptr;
    for (const FinderCandidate& c : candidates)
        if (!nearest || std::hypot(c.x - x, c.y - y) < std::hypot(nearest->x - x, nearest->y - y))
            nearest = &c;
    return nearest;
}

TEST(FinderPatternSearchTest, FindsDrawnFindersOfEverySizeAtTheirCentres) {
    // The centres are far enough apart that the patterns, 7 modules wide, do not touch: the
    // largest covers 63 pixels. The smallest module, 3, is still above the limit of 2.5.
    const DrawnFinder drawn[] = {{40, 40, 3}, {150, 45, 4}, {60, 160, 6}, {200, 170, 9}};
    BitMatrix matrix(260, 240);
    for (const DrawnFinder& f : drawn)
        DrawFinder(matrix, f.cx, f.cy, f.module);
    const std::vector<FinderCandidate> candidates = FindFinderCandidates(matrix, 2.5f);
    // The exact count also rules out duplicates: a finder crossed by many rows must be reported
    // once.
    ASSERT_EQ(candidates.size(), std::size(drawn));
    for (const DrawnFinder& f : drawn) {
        SCOPED_TRACE(testing::Message() << "finder at " << f.cx << ", " << f.cy << " of " << f.module << " px");
        // The centre pixel's middle for an odd module, its top-left corner for an even one.
        const float centre = f.module % 2 ? 0.5f : 0.0f;
        const FinderCandidate* found = Nearest(candidates, f.cx + centre, f.cy + centre);
        ASSERT_NE(found, nullptr);
        EXPECT_NEAR(found->x, f.cx + centre, 0.6f);
        EXPECT_NEAR(found->y, f.cy + centre, 0.6f);
        EXPECT_NEAR(found->moduleSize, f.module, 0.15f);
    }
}

TEST(FinderPatternSearchTest, LeavesOutFindersBelowTheModuleSize) {
    BitMatrix matrix(120, 60);
    DrawFinder(matrix, 30, 30, 2);
    DrawFinder(matrix, 90, 30, 3);
    // Modules of 2 pixels fall below 2.5 and those of 3 pass, so only the right-hand finder
    // remains, centred at 90 + 0.5. Lowering the limit to 1 brings both back, which shows that
    // size alone excluded the first.
    const std::vector<FinderCandidate> candidates = FindFinderCandidates(matrix, 2.5f);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_NEAR(candidates[0].x, 90.5f, 0.6f);
    EXPECT_EQ(FindFinderCandidates(matrix, 1.0f).size(), 2u);
}

TEST(FinderPatternSearchTest, FindsNothingInPlainOrEmptyPictures) {
    // A matrix without any size must give an empty list, not an error.
    EXPECT_TRUE(FindFinderCandidates(BitMatrix(), 1.0f).empty());
    EXPECT_TRUE(FindFinderCandidates(BitMatrix(50, 40), 1.0f).empty());
    BitMatrix black(50, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            black.set(x, y, true);
    EXPECT_TRUE(FindFinderCandidates(black, 1.0f).empty());
    // Bars of equal width have the wrong ratio.
    BitMatrix bars(60, 40);
    // Bars 4 pixels wide give runs of 1:1:1:1:1, while a finder needs 1:1:3:1:1.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            bars.set(x, y, (x / 4) % 2 == 0);
    EXPECT_TRUE(FindFinderCandidates(bars, 1.0f).empty());
}

TEST(FinderPatternSearchTest, FindsTheThreeFindersOfAPictureOfACode) {
    const SyntheticQrPicture picture = QrScanTesting::RenderTestPicture(QrScanTesting::TestCode(3, 0.3f, 30));
    const LuminanceSource source = LuminanceSource::FromColor32(picture.pixels, picture.width, picture.height);
    GlobalHistogramBinarizer binarizer(source);
    const std::vector<FinderCandidate> candidates = FindFinderCandidates(binarizer.GetBlackMatrix(), 2.5f);
    // Other candidates are allowed here, since a code's data can resemble a finder; only the
    // nearest one to each true centre is judged.
    for (Vector2 truth : picture.truths[0].finderCentres) {
        const FinderCandidate* found = Nearest(candidates, truth.x, truth.y);
        ASSERT_NE(found, nullptr);
        EXPECT_LT(std::hypot(found->x - truth.x, found->y - truth.y), 1.5f);
    }
}

}  // namespace
