#include "QrScan/Sampler.h"

#include "Platform/Qr/BitMatrix.h"
#include "QrScan/PerspectiveTransform.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using QrScan::MappingFunction;
using QrScan::PerspectiveTransform;
using QrScan::Point;
using QrScan::Sample;
using QrScan::Sampler;

/// A head-on symbol of `w` modules, `scale` pixels per module, `offset` pixels from the
/// picture's corner, drawn from its module grid.
struct DrawnGrid {
    DrawnGrid(int w, std::initializer_list<std::pair<int, int>> blackModules, int scaleValue = 4, int offsetValue = 8)
        : grid(w, w), scale(scaleValue), offset(offsetValue),
          image(w * scaleValue + 2 * offsetValue, w * scaleValue + 2 * offsetValue),
          mapping(PerspectiveTransform(scaleValue, 0, 0, 0, scaleValue, 0, offsetValue, offsetValue, 1)) {
        for (auto [i, j] : blackModules) {
            grid.set(i, j, true);
            for (int y = 0; y < scale; ++y)
                for (int x = 0; x < scale; ++x)
                    image.set(offset + i * scale + x, offset + j * scale + y, true);
        }
    }

    std::vector<Sample> Samples(int max) { return Sampler(image, grid, mapping).GetSamples(max); }

    BitMatrix grid;
    int scale;
    int offset;
    BitMatrix image;
    MappingFunction mapping;
};

/// The region of a sample by its module: 0 top-left, 1 bottom-left, 2 alignment, 3 top-right.
int RegionOf(const Sample& sample, int w) {
    bool highU = sample.param.x > w / 2.0;
    bool highV = sample.param.y > w / 2.0;
    return highU ? (highV ? 2 : 3) : (highV ? 1 : 0);
}

struct FirstSampleCase {
    const char* name;
    std::vector<std::pair<int, int>> black;
    Point firstTopLeft;   // first sample of the top-left region
    Point firstTopRight;  // first sample of the top-right region
};

TEST(SamplerTest, ChoosesTheReferenceNeighbourAndRefusesBlackOnes) {
    const int w = 8;
    const FirstSampleCase cases[] = {
        {"seeds accepted", {}, {3.5, 3.5}, {4.5, 3.5}},
        // A black module two rows above the seed refuses it; the walk starts at the corner.
        {"seeds refused", {{3, 1}, {4, 1}}, {0.5, 0.5}, {7.5, 0.5}},
        // On the first row the reference is the right-hand neighbour.
        {"first row looks right", {{3, 1}, {4, 1}, {1, 0}}, {0.5, 1.5}, {7.5, 0.5}},
        // On the last column a black module looks below instead; the next ones look above.
        {"last column looks below", {{3, 1}, {4, 1}, {7, 0}, {7, 1}}, {0.5, 0.5}, {7.5, 3.5}},
        // A white module on the last column looks right, off the grid, where all is white.
        {"white module on the last column", {{3, 1}, {4, 1}, {7, 1}}, {0.5, 0.5}, {7.5, 0.5}},
    };
    for (const FirstSampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnGrid drawn(w, {});
        for (auto [i, j] : c.black)
            drawn.grid.set(i, j, true);
        std::vector<Sample> samples = drawn.Samples(4);  // one sample per region
        ASSERT_EQ(samples.size(), 4u);
        EXPECT_EQ(samples[0].param, c.firstTopLeft);
        EXPECT_EQ(samples[3].param, c.firstTopRight);
    }
}

TEST(SamplerTest, KeepsRegionOrderAndShareOfEachRegion) {
    const int w = 21;
    DrawnGrid drawn(w, {{3, 1}, {10, 10}, {2, 17}, {15, 14}});
    std::vector<Sample> samples = drawn.Samples(24);
    ASSERT_EQ(samples.size(), 24u);
    int counts[4] = {};
    int previous = 0;
    for (const Sample& s : samples) {
        int region = RegionOf(s, w);
        EXPECT_GE(region, previous) << "regions come in the order R1, R2, R3, R4";
        previous = region;
        ++counts[region];
    }
    for (int count : counts)
        EXPECT_EQ(count, 6);
    // Seeds first where accepted: bottom-left's and the alignment's; top-left's seed (3, 3)
    // has a black module two rows up.
    EXPECT_EQ(samples[6].param, Point(3.5, w - 3.5));
    EXPECT_EQ(samples[12].param, Point(w - 6.5, w - 6.5));
    EXPECT_NE(samples[0].param, Point(3.5, 3.5));
    EXPECT_EQ(samples[18].param, Point(w - 3.5, 3.5));

    std::vector<Sample> fewer = drawn.Samples(9);  // two per region
    EXPECT_EQ(fewer.size(), 8u);
}

TEST(SamplerTest, CentresTheSampleOnTheRunsAroundIt) {
    // A white module (3, 3) boxed in by black modules: the searches stop at the first black
    // pixel on each side, so the centre is the middle of those two pixels.
    DrawnGrid drawn(8, {{2, 3}, {4, 3}, {3, 2}, {3, 4}});
    drawn.grid = BitMatrix(8, 8);  // keep the grid white so that the seed (3, 3) is taken
    std::vector<Sample> samples = drawn.Samples(4);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples[0].param, Point(3.5, 3.5));
    // Module 3 covers pixels 20–23; the black neighbours start at 19 and 24.
    EXPECT_EQ(samples[0].image, Point((19 + 24) / 2, (19 + 24) / 2));
}

TEST(SamplerTest, WithoutRoomToSearchTakesTheTruncatedModuleCentre) {
    BitMatrix image(50, 50);
    BitMatrix grid(8, 8);
    // 0.1 pixel per module: a module diagonal is shorter than a pixel.
    MappingFunction mapping(PerspectiveTransform(0.1, 0, 0, 0, 0.1, 0, 10.7, 20.2, 1));
    std::vector<Sample> samples = Sampler(image, grid, mapping).GetSamples(4);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples[0].param, Point(3.5, 3.5));
    EXPECT_EQ(samples[0].image, Point(11, 20));  // (10.7 + 0.35, 20.2 + 0.35) truncated
}

TEST(SamplerTest, SearchesRunningOffThePictureSeeWhiteThere) {
    // A white grid a quarter module from every edge: the runs of the outer modules reach past
    // each edge of the picture, which reads as white there, and every region is sampled.
    DrawnGrid drawn(8, {}, 4, 1);
    std::vector<Sample> samples;
    ASSERT_NO_THROW(samples = drawn.Samples(8));
    ASSERT_EQ(samples.size(), 8u);
    for (const Sample& s : samples) {
        EXPECT_GE(s.image.x, -1.0) << s.param.ToString();
        EXPECT_GE(s.image.y, -1.0) << s.param.ToString();
        EXPECT_LE(s.image.x, drawn.image.width()) << s.param.ToString();
        EXPECT_LE(s.image.y, drawn.image.height()) << s.param.ToString();
    }
}

TEST(SamplerTest, AMaximumBelowFourLeavesNoRoom) {
    DrawnGrid drawn(8, {});
    EXPECT_TRUE(drawn.Samples(3).empty());
    EXPECT_TRUE(drawn.Samples(0).empty());
}

}  // namespace
