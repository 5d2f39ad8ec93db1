#include "Platform/Qr/GlobalHistogramBinarizer.h"

#include "Platform/Qr/LuminanceSource.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(LuminanceSourceTest, ReadsRowsLastToFirstWithIntegerLuminance) {
    // Two rows given bottom row first; (r + 2g + b) / 4 truncated.
    const std::vector<Color32> pixels{
        {2, 1, 1, 0}, {255, 255, 255, 255}, {3, 0, 0, 255},  // bottom row
        {1, 1, 0, 255}, {0, 100, 0, 7}, {40, 80, 120, 255},  // top row
    };
    const LuminanceSource source = LuminanceSource::FromColor32(pixels, 3, 2);
    EXPECT_EQ(source.luminances(), (std::vector<std::uint8_t>{0, 50, 80, 1, 255, 0}));
    EXPECT_EQ(source.at(2, 0), 80);
    EXPECT_EQ(source.at(0, 1), 1);
    EXPECT_THROW(LuminanceSource::FromColor32(pixels, 4, 2), std::invalid_argument);
    EXPECT_THROW(LuminanceSource::FromColor32(pixels, -3, -2), std::invalid_argument);
}

TEST(GlobalHistogramBinarizerTest, ThresholdSplitsTheTwoClasses) {
    int twoPeaks[256] = {};
    twoPeaks[30] = 500;
    twoPeaks[40] = 200;
    twoPeaks[200] = 900;
    twoPeaks[220] = 100;
    // Every level from 40 to 199 separates the classes equally well: take the middle.
    EXPECT_EQ(GlobalHistogramBinarizer::ThresholdOf(twoPeaks), (40 + 199) / 2);

    int single[256] = {};
    single[90] = 1000;
    EXPECT_EQ(GlobalHistogramBinarizer::ThresholdOf(single), 127);
    int empty[256] = {};
    EXPECT_EQ(GlobalHistogramBinarizer::ThresholdOf(empty), 127);

    // An uneven split leans towards the bigger class's spread.
    int skewed[256] = {};
    for (int level = 20; level < 60; ++level)
        skewed[level] = 10;
    for (int level = 150; level < 250; ++level)
        skewed[level] = 40;
    int threshold = GlobalHistogramBinarizer::ThresholdOf(skewed);
    EXPECT_GE(threshold, 59);
    EXPECT_LT(threshold, 150);
}

TEST(GlobalHistogramBinarizerTest, BlackAtOrBelowTheThreshold) {
    const std::vector<std::uint8_t> levels{10, 200, 12, 190, 11, 201};
    const LuminanceSource source(levels, 3, 2);
    GlobalHistogramBinarizer binarizer(source);
    const BitMatrix& matrix = binarizer.GetBlackMatrix();
    EXPECT_EQ(binarizer.GetThreshold(), (12 + 189) / 2);
    EXPECT_TRUE(matrix.get(0, 0));
    EXPECT_FALSE(matrix.get(1, 0));
    EXPECT_TRUE(matrix.get(2, 0));
    EXPECT_FALSE(matrix.get(0, 1));
    EXPECT_TRUE(matrix.get(1, 1));
    EXPECT_FALSE(matrix.get(2, 1));
    // Past the last column the matrix reads white; before the first or off the rows it throws.
    EXPECT_FALSE(matrix.get(3, 0));
    EXPECT_THROW(matrix.get(-1, 0), std::out_of_range);
    EXPECT_THROW(matrix.get(0, 2), std::out_of_range);
    EXPECT_THROW(matrix.get(0, -1), std::out_of_range);
}

TEST(LuminanceSourceTest, FramesAndReducesThePicture) {
    const LuminanceSource source({10, 20, 30, 40, 50, 60}, 3, 2);
    const LuminanceSource framed = source.WithBorder(2, 255);
    ASSERT_EQ(framed.width(), 7);
    ASSERT_EQ(framed.height(), 6);
    EXPECT_EQ(framed.at(0, 0), 255);
    EXPECT_EQ(framed.at(2, 2), 10);
    EXPECT_EQ(framed.at(4, 3), 60);
    EXPECT_EQ(framed.at(5, 3), 255);
    EXPECT_EQ(framed.at(4, 4), 255);

    const LuminanceSource reduced = LuminanceSource({0, 4, 8, 100, 8, 12, 16, 100, 7, 7, 7, 7}, 4, 3).Downscaled(2);
    ASSERT_EQ(reduced.width(), 2);
    ASSERT_EQ(reduced.height(), 1);  // the last, partial row of blocks is left out
    EXPECT_EQ(reduced.at(0, 0), (0 + 4 + 8 + 12) / 4);
    EXPECT_EQ(reduced.at(1, 0), (8 + 100 + 16 + 100) / 4);
}

TEST(GlobalHistogramBinarizerTest, AThresholdChosenElsewhereIsKept) {
    const LuminanceSource source({12, 189, 120, 140}, 2, 2);
    GlobalHistogramBinarizer binarizer(source, 130);
    EXPECT_EQ(binarizer.GetThreshold(), 130);
    EXPECT_TRUE(binarizer.GetBlackMatrix().get(0, 1));
    EXPECT_FALSE(binarizer.GetBlackMatrix().get(1, 1));
}

}  // namespace

TEST(GlobalHistogramBinarizerTest, APictureWithEdgesIsSplitAtItsEdgesNotAtItsHistogram) {
    // Dark on the left, light on the right, one grey column between them: the edge's middle is
    // the grey level, while the histogram's best split lies on one side of it.
    constexpr int width = 16, height = 9;
    std::vector<std::uint8_t> levels(width * height);
    int histogram[256] = {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t level = x < 7 ? 40 : x == 7 ? 120 : 200;
            levels[static_cast<std::size_t>(y * width + x)] = level;
            ++histogram[level];
        }
    const LuminanceSource source(levels, width, height);
    EXPECT_EQ(GlobalHistogramBinarizer::EdgeThreshold(source), 120);
    EXPECT_NE(GlobalHistogramBinarizer::ThresholdOf(histogram), 120);

    GlobalHistogramBinarizer binarizer(source);
    const BitMatrix& matrix = binarizer.GetBlackMatrix();
    EXPECT_EQ(binarizer.GetThreshold(), 120);
    EXPECT_TRUE(matrix.get(6, 4));
    EXPECT_TRUE(matrix.get(7, 4));  // at the threshold: black
    EXPECT_FALSE(matrix.get(8, 4));
}
