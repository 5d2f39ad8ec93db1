#include "Platform/Qr/LocalAverageBinarizer.h"

#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

/// Stripes 4 pixels wide, ink on paper, lit brightly on the left and dimly on the right: the
/// dim paper is darker than the bright ink.
LuminanceSource UnevenStripes(int width, int height) {
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool ink = (x / 4) % 2 == 0;
            const bool bright = x < width / 2;
            levels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(bright ? (ink ? 130 : 230) : (ink ? 20 : 100));
        }
    return LuminanceSource(std::move(levels), width, height);
}

TEST(LocalAverageBinarizerTest, KeepsInkAndPaperApartUnderUnevenLight) {
    const LuminanceSource source = UnevenStripes(160, 40);
    const int global = GlobalHistogramBinarizer::ThresholdFor(source);
    const BitMatrix matrix = LocalAverageBinarizer::Binarize(source, global, 16);
    // Right up to a window from the sudden change of light in the middle.
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            if (x < 80 - 16 || x >= 80 + 16)
                wrong += matrix.get(x, y) != ((x / 4) % 2 == 0);
    EXPECT_EQ(wrong, 0);

    // One threshold for the whole picture cannot: one side's ink and the other's paper meet.
    GlobalHistogramBinarizer binarizer(source);
    const BitMatrix& one = binarizer.GetBlackMatrix();
    int oneWrong = 0;
    for (int x = 0; x < 160; ++x)
        oneWrong += one.get(x, 0) != ((x / 4) % 2 == 0);
    EXPECT_GT(oneWrong, 0);
}

TEST(LocalAverageBinarizerTest, FlatAreasFarFromEdgesTakeTheGlobalThreshold) {
    struct Case {
        std::uint8_t level;
        int threshold;
        bool black;
    };
    const Case cases[] = {{90, 100, true}, {110, 100, false}, {0, 0, true}, {255, 254, false}};
    for (const Case& c : cases) {
        const LuminanceSource flat(std::vector<std::uint8_t>(64 * 48, c.level), 64, 48);
        const BitMatrix matrix = LocalAverageBinarizer::Binarize(flat, c.threshold);
        EXPECT_EQ(matrix.get(0, 0), c.black) << int(c.level);
        EXPECT_EQ(matrix.get(63, 47), c.black) << int(c.level);
    }
    EXPECT_TRUE(LocalAverageBinarizer::Binarize(LuminanceSource(), 127).empty());
}

}  // namespace
