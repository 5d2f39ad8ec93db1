#include "Platform/Qr/LocalAverageBinarizer.h"

#include "Platform/Qr/LuminanceSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

/// Windows whose levels spread less than this (standard deviation, 8-bit levels) are flat.
constexpr double kFlatSpread = 10.0;

}  // namespace

BitMatrix LocalAverageBinarizer::Binarize(const LuminanceSource& source, int globalThreshold, int window) {
    const int width = source.width();
    const int height = source.height();
    BitMatrix matrix(width, height);
    if (width == 0 || height == 0)
        return matrix;
    if (window <= 0)
        window = std::clamp(std::min(width, height) / 10, 15, 81);
    const int half = window / 2;

    // Summed-area tables of the levels and of their squares, one row and column of zeros first.
    const std::size_t stride = static_cast<std::size_t>(width) + 1;
    std::vector<std::uint64_t> sum(stride * (height + 1), 0);
    std::vector<std::uint64_t> squares(stride * (height + 1), 0);
    const std::uint8_t* levels = source.luminances().data();
    for (int y = 0; y < height; ++y) {
        std::uint64_t rowSum = 0;
        std::uint64_t rowSquares = 0;
        const std::uint8_t* row = levels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            rowSum += row[x];
            rowSquares += static_cast<std::uint64_t>(row[x]) * row[x];
            sum[(y + 1) * stride + x + 1] = sum[y * stride + x + 1] + rowSum;
            squares[(y + 1) * stride + x + 1] = squares[y * stride + x + 1] + rowSquares;
        }
    }
    auto box = [&](const std::vector<std::uint64_t>& table, int x0, int y0, int x1, int y1) {
        return table[y1 * stride + x1] - table[y0 * stride + x1] - table[y1 * stride + x0] + table[y0 * stride + x0];
    };

    const double flat = kFlatSpread * kFlatSpread;
    std::uint8_t* out = matrix.data();
    for (int y = 0; y < height; ++y) {
        const int y0 = std::max(0, y - half);
        const int y1 = std::min(height, y + half + 1);
        const std::uint8_t* row = levels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int x0 = std::max(0, x - half);
            const int x1 = std::min(width, x + half + 1);
            const double count = static_cast<double>((x1 - x0) * (y1 - y0));
            const double mean = static_cast<double>(box(sum, x0, y0, x1, y1)) / count;
            const double variance = static_cast<double>(box(squares, x0, y0, x1, y1)) / count - mean * mean;
            const bool black = variance < flat ? row[x] <= globalThreshold : row[x] <= mean;
            out[static_cast<std::size_t>(y) * width + x] = black ? BitMatrix::Black : BitMatrix::White;
        }
    }
    return matrix;
}
