/*
 * Turns a grey picture into a black-and-white one with a single threshold for the whole picture.
 * Unless the threshold is fixed, it is the average level at sampled edges, weighted by edge
 * strength; when no sampled edge is strong enough, the histogram is split instead. The first
 * request for the matrix or the threshold computes both, and later calls return the stored
 * results.
 */
#include "Platform/Qr/GlobalHistogramBinarizer.h"

#include "Platform/Qr/LuminanceSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>

namespace {

/// Level steps below this are sensor noise, not edges.
constexpr int kEdgeFloor = 24;

}  // namespace

const BitMatrix& GlobalHistogramBinarizer::GetBlackMatrix() {
    if (!_computed)
        Compute();
    return _matrix;
}

int GlobalHistogramBinarizer::GetThreshold() {
    if (!_computed)
        Compute();
    return _threshold;
}

// Otsu's method: picks the level with the largest between-class variance, counting that level
// itself as dark. With 10 pixels at 50 and 10 at 200, the splits from 50 to 199 all score the
// same, so the result is (50 + 199) / 2 = 124. A histogram with one level or no pixels has no
// split and gives 127.
int GlobalHistogramBinarizer::ThresholdOf(const int (&histogram)[256]) {
    double count = 0.0;
    double levelSum = 0.0;
    for (int level = 0; level < 256; ++level) {
        count += histogram[level];
        levelSum += static_cast<double>(level) * histogram[level];
    }

    double best = 0.0;
    int firstBest = -1;
    int lastBest = -1;
    double darkCount = 0.0;
    double darkSum = 0.0;
    for (int level = 0; level < 255; ++level) {
        darkCount += histogram[level];
        darkSum += static_cast<double>(level) * histogram[level];
        double lightCount = count - darkCount;
        if (darkCount == 0.0 || lightCount == 0.0)
            continue;
        double difference = darkSum / darkCount - (levelSum - darkSum) / lightCount;
        double between = darkCount * lightCount * difference * difference;
        if (between > best) {
            best = between;
            firstBest = lastBest = level;
        } else if (between == best && firstBest >= 0) {
            lastBest = level;  // a gap between the two classes: aim at its middle
        }
    }
    return firstBest < 0 ? 127 : (firstBest + lastBest) / 2;
}

int GlobalHistogramBinarizer::EdgeThreshold(const LuminanceSource& source) {
    // Every fourth row and every other column: a symbol has edges in plenty, a sample of them
    // is enough.
    const int width = source.width();
    const int height = source.height();
    const std::uint8_t* levels = source.luminances().data();
    std::uint64_t weightSum = 0;
    std::uint64_t weightedLevels = 0;
    // The outermost rows and columns are skipped because both neighbours are read; a picture under
    // three pixels wide or high yields no samples, hence -1.
    for (int y = 1; y + 1 < height; y += 4) {
        const std::uint8_t* row = levels + static_cast<std::size_t>(y) * width;
        const std::uint8_t* above = row - width;
        const std::uint8_t* below = row + width;
        std::uint64_t rowWeights = 0;
        std::uint64_t rowLevels = 0;
        for (int x = 1; x + 1 < width; x += 2) {
            int horizontal = std::abs(row[x + 1] - row[x - 1]);
            int vertical = std::abs(below[x] - above[x]);
            int weight = std::max(horizontal, vertical);
            // A pixel of 120 between 40 and 200 weighs 160, while flat ground weighs 0 and cannot
            // pull the average.
            weight = weight >= kEdgeFloor ? weight : 0;
            rowWeights += static_cast<std::uint64_t>(weight);
            rowLevels += static_cast<std::uint64_t>(weight * row[x]);
        }
        weightSum += rowWeights;
        weightedLevels += rowLevels;
    }
    return weightSum == 0 ? -1 : static_cast<int>(weightedLevels / weightSum);
}

int GlobalHistogramBinarizer::ThresholdFor(const LuminanceSource& source) {
    const int threshold = EdgeThreshold(source);
    if (threshold >= 0)
        return threshold;
    int histogram[256] = {};
    for (std::uint8_t level : source.luminances())
        ++histogram[level];
    return ThresholdOf(histogram);
}

void GlobalHistogramBinarizer::Compute() {
    _computed = true;
    const std::vector<std::uint8_t>& levels = _source.luminances();
    if (!_fixedThreshold)
        _threshold = ThresholdFor(_source);
    // A fixed threshold may lie outside the byte range, and the cast below would wrap it: 256
    // would become 0.
    _threshold = std::clamp(_threshold, 0, 255);

    _matrix = BitMatrix(_source.width(), _source.height());
    // Plain pointers and a count: a byte store through `out` could otherwise alias the
    // vector's own bookkeeping, and the loop would not be vectorised.
    std::uint8_t* out = _matrix.data();
    const std::uint8_t* in = levels.data();
    const std::size_t count = levels.size();
    const std::uint8_t threshold = static_cast<std::uint8_t>(_threshold);
    // A level equal to the threshold turns black, matching the dark class in ThresholdOf. The
    // source must not hold more than width * height levels, as each one writes a pixel.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = in[i] <= threshold ? BitMatrix::Black : BitMatrix::White;
}
