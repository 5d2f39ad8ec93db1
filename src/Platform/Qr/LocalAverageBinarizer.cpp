/*
 * Works in three passes over a grid of square blocks: measure each block's mean and span of
 * levels, derive a threshold per block from the measurements around it, then compare each pixel
 * with its block's threshold. Thresholds come from whole-block means, so the neighbourhood search
 * costs work per block, not per pixel. The measuring pass must finish first, because a block's
 * threshold also depends on blocks to its right and below. Nothing is kept between calls.
 */
#include "Platform/Qr/LocalAverageBinarizer.h"

#include "Platform/Qr/LuminanceSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

/// Blocks whose levels span less than this (8-bit levels) are flat.
constexpr int kFlatSpan = 24;

/// What one block of pixels holds.
struct Block {
    int mean = 0;
    bool flat = true;
};

}  // namespace

BitMatrix LocalAverageBinarizer::Binarize(const LuminanceSource& source, int globalThreshold, int window) {
    const int width = source.width();
    const int height = source.height();
    BitMatrix matrix(width, height);
    if (width == 0 || height == 0)
        return matrix;
    // A window of zero or less becomes a tenth of the shorter side, held to 15–81 pixels: 1000 ×
    // 800 gives 80, hence blocks of 16 and a reach of 2, so 5 blocks or 80 pixels across.
    if (window <= 0)
        window = std::clamp(std::min(width, height) / 10, 15, 81);
    // Square blocks, and a neighbourhood of blocks about `window` pixels wide.
    const int side = std::clamp(window / 5, 2, 16);
    const int reach = std::max(1, window / side / 2);
    // Rounds up so that leftover pixels get a block: a width of 100 with side 16 makes 7 columns,
    // the last 4 pixels wide.
    const int columns = (width + side - 1) / side;
    const int rows = (height + side - 1) / side;
    const std::uint8_t* levels = source.luminances().data();

    std::vector<Block> blocks(static_cast<std::size_t>(columns) * rows);
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const int x0 = bx * side, x1 = std::min(width, x0 + side);
            const int y0 = by * side, y1 = std::min(height, y0 + side);
            int total = 0;
            std::uint8_t low = 255, high = 0;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* row = levels + static_cast<std::size_t>(y) * width;
                for (int x = x0; x < x1; ++x) {
                    total += row[x];
                    low = std::min(low, row[x]);
                    high = std::max(high, row[x]);
                }
            }
            Block& block = blocks[static_cast<std::size_t>(by) * columns + bx];
            // Divides by the clipped size, since blocks at the right and bottom edges may hold
            // fewer than side × side pixels.
            block.mean = total / ((x1 - x0) * (y1 - y0));
            block.flat = high - low < kFlatSpan;
        }

    // Each block's threshold: the mean of the blocks around it that hold an edge; the global
    // threshold where none around does.
    std::vector<std::uint8_t> thresholds(blocks.size());
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            // The second, wider round runs only while the count is zero, so the total is zero too
            // and no block is added twice.
            int total = 0, count = 0;
            // Twice as far for a block in a flat neighbourhood (inside a large module).
            for (int r = reach; count == 0 && r <= 2 * reach; r += reach)
                for (int ny = std::max(0, by - r); ny <= std::min(rows - 1, by + r); ++ny)
                    for (int nx = std::max(0, bx - r); nx <= std::min(columns - 1, bx + r); ++nx) {
                        const Block& block = blocks[static_cast<std::size_t>(ny) * columns + nx];
                        if (!block.flat) {
                            total += block.mean;
                            ++count;
                        }
                    }
            // Block means already lie in 0–255; the clamp matters for a caller's global threshold
            // outside the byte range.
            thresholds[static_cast<std::size_t>(by) * columns + bx] =
                static_cast<std::uint8_t>(std::clamp(count > 0 ? total / count : globalThreshold, 0, 255));
        }

    std::uint8_t* out = matrix.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = levels + static_cast<std::size_t>(y) * width;
        const std::uint8_t* rowThresholds = thresholds.data() + static_cast<std::size_t>(y / side) * columns;
        std::uint8_t* line = out + static_cast<std::size_t>(y) * width;
        for (int bx = 0; bx < columns; ++bx) {
            const std::uint8_t threshold = rowThresholds[bx];
            for (int x = bx * side, end = std::min(width, x + side); x < end; ++x)
                line[x] = row[x] <= threshold ? BitMatrix::Black : BitMatrix::White;
        }
    }
    return matrix;
}
