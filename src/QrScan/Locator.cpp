/*
 * Measures a symbol by walking pixel lines and timing their colour changes. The one-way walk is
 * the base: CountBlackWhiteRun joins two of them through a centre, and ComputeDimension and
 * ScorePattern work on the joined runs. No state is kept, but values build on each other:
 * ReorderFinderPatterns settles which centre is which, ComputeDimension takes them in those roles,
 * and EstimateAlignmentPattern needs a module size such as the one it returns.
 */
#include "QrScan/Locator.h"

#include "Platform/Qr/BitMatrix.h"
#include "QrScan/PixelIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace QrScan {

double Locator::Sum(std::span<const double> values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

int Locator::Sum(std::span<const int> values) {
    return std::accumulate(values.begin(), values.end(), 0);
}

std::vector<double> Locator::CountBlackWhiteRunTowardsPoint(Point origin, Point end, const BitMatrix& matrix,
                                                            int length) {
    struct Pixel {
        int x;
        int y;
    };
    // The origin opens the first run and each later entry is the first pixel of a new colour, so n
    // runs need n + 1 points.
    std::vector<Pixel> switchPoints{{PixelIndex(origin.x), PixelIndex(origin.y)}};

    const bool steep = std::fabs(end.y - origin.y) > std::fabs(end.x - origin.x);
    const int fromX = steep ? switchPoints[0].y : switchPoints[0].x;
    const int fromY = steep ? switchPoints[0].x : switchPoints[0].y;
    const int toX = steep ? PixelIndex(end.y) : PixelIndex(end.x);
    const int toY = steep ? PixelIndex(end.x) : PixelIndex(end.y);
    const int dx = std::abs(toX - fromX);
    const int dy = std::abs(toY - fromY);
    const int xStep = toX > fromX ? 1 : -1;
    const int yStep = toY > fromY ? 1 : -1;

    // Starting half a step back centres the sideways steps: with dx = 4 and dy = 2, y moves after
    // the second and fourth pixels, giving 0, 0, 1, 1, 2.
    int error = -(dx / 2);
    bool black = true;  // the colour expected next
    int y = fromY;
    for (int x = fromX; x != toX + xStep; x += xStep) {
        const int pixelX = steep ? y : x;
        const int pixelY = steep ? x : y;
        if (matrix.get(pixelX, pixelY) != black) {
            switchPoints.push_back({pixelX, pixelY});
            if (static_cast<int>(switchPoints.size()) == length + 1)
                break;
            black = !black;
        }
        error += dy;
        if (error > 0) {
            if (y == toY)
                break;
            y += yStep;
            error -= dx;
        }
    }

    std::vector<double> runs(static_cast<std::size_t>(std::max(length, 0)), 0.0);
    // A run still open when the walk ends has no closing point and stays 0: black 0–1, white 2–4
    // and black 5, with the end at 5, give 2, 3, 0.
    for (std::size_t i = 0; i + 1 < switchPoints.size() && i < runs.size(); ++i)
        runs[i] = Point::Distance({static_cast<double>(switchPoints[i].x), static_cast<double>(switchPoints[i].y)},
                                  {static_cast<double>(switchPoints[i + 1].x),
                                   static_cast<double>(switchPoints[i + 1].y)});
    return runs;
}

std::vector<double> Locator::CountBlackWhiteRun(Point origin, Point end, const BitMatrix& matrix, int length) {
    const int half = (length + 1) / 2;
    std::vector<double> towards = CountBlackWhiteRunTowardsPoint(origin, end, matrix, half);
    Point mirror(origin.x - (end.x - origin.x), origin.y - (end.y - origin.y));
    std::vector<double> away = CountBlackWhiteRunTowardsPoint(origin, mirror, matrix, half);
    if (half < 1)
        return {};

    std::vector<double> runs;
    runs.reserve(2 * half - 1);
    runs.insert(runs.end(), away.begin() + 1, away.end());
    // Both walks start on the origin pixel, hence the −1: first runs of 2 and 2 make a centre of
    // 3. A white origin gives −1.
    runs.push_back(towards[0] + away[0] - 1.0);
    runs.insert(runs.end(), towards.begin() + 1, towards.end());
    return runs;
}

std::array<double, 2> Locator::ScoreBlackWhiteRun(std::span<const double> sequence, std::span<const double> ratios) {
    // Runs 2, 2, 7, 2, 1 against 1, 1, 3, 1, 1 average 14 / 7 = 2, with an error of 1 + 1 = 2.
    const double average = Sum(sequence) / Sum(ratios);
    double error = 0.0;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        if (i >= sequence.size())
            throw std::out_of_range("run sequence shorter than the pattern's ratios");
        const double deviation = sequence[i] - ratios[i] * average;
        error += deviation * deviation;
    }
    return {average, error};
}

// The number of ratios must be odd: an even one, such as 4, yields only 3 runs, so scoring throws
// and the result is infinity.
double Locator::ScorePattern(Point point, std::span<const double> ratios, const BitMatrix& matrix) {
    try {
        const int n = static_cast<int>(ratios.size());
        const Point ends[4] = {
            {-1.0, point.y},
            {point.x, -1.0},
            {std::max(0.0, point.x - point.y) - 1.0, std::max(0.0, point.y - point.x) - 1.0},
            {std::min(static_cast<double>(matrix.width()), point.x + point.y) + 1.0,
             std::min(static_cast<double>(matrix.height()), point.x + point.y) + 1.0},
        };
        double averages[4];
        double errors[4];
        for (int k = 0; k < 4; ++k) {
            std::array<double, 2> score = ScoreBlackWhiteRun(CountBlackWhiteRun(point, ends[k], matrix, n), ratios);
            averages[k] = score[0];
            errors[k] = score[1];
        }
        const double mean = (averages[0] + averages[1] + averages[2] + averages[3]) / 4.0;
        double errorSquares = 0.0;
        double spread = 0.0;
        for (int k = 0; k < 4; ++k) {
            errorSquares += errors[k] * errors[k];
            spread += (averages[k] - mean) * (averages[k] - mean);
        }
        // The second term penalises a module size that differs from line to line, even if each
        // line fits well alone.
        return std::sqrt(errorSquares) + spread / mean;
    } catch (const std::exception&) {
        return std::numeric_limits<double>::infinity();
    }
}

std::array<Point, 3> Locator::ReorderFinderPatterns(Point p1, Point p2, Point p3) {
    const double d12 = Point::Distance(p1, p2);
    const double d23 = Point::Distance(p2, p3);
    const double d13 = Point::Distance(p1, p3);
    Point a, b, c;
    if (d23 >= d12 && d23 >= d13) {
        a = p2, b = p1, c = p3;
    } else if (d13 >= d23 && d13 >= d12) {
        a = p1, b = p2, c = p3;
    } else {
        a = p1, b = p3, c = p2;
    }
    // The cross product gives the turn: b = (0, 0), c = (10, 0), a = (0, 10) yields 100 and stays,
    // while a negative value swaps the ends.
    if ((c.x - b.x) * (a.y - b.y) - (c.y - b.y) * (a.x - b.x) < 0.0)
        std::swap(a, c);
    return {a, b, c};
}

std::pair<int, double> Locator::ComputeDimension(Point topLeft, Point topRight, Point bottomLeft,
                                                 const BitMatrix& matrix) {
    const double s1 = Sum(CountBlackWhiteRun(topLeft, bottomLeft, matrix, 5));
    const double s2 = Sum(CountBlackWhiteRun(topLeft, topRight, matrix, 5));
    const double s3 = Sum(CountBlackWhiteRun(bottomLeft, topLeft, matrix, 5));
    const double s4 = Sum(CountBlackWhiteRun(topRight, topLeft, matrix, 5));
    // A finder pattern is 1 + 1 + 3 + 1 + 1 = 7 modules across, so each sum over 7 estimates one
    // module. An out_of_range from a walk reaches the caller.
    const double moduleSize = (s1 / 7.0 + s2 / 7.0 + s3 / 7.0 + s4 / 7.0) * 0.25;
    // Written as a negation so that NaN is refused as well.
    if (!(moduleSize >= 1.0))
        throw std::runtime_error("Invalid module size");

    // Halves go to the even neighbour.
    const int topDimension = static_cast<int>(std::nearbyint(Point::Distance(topLeft, topRight) / moduleSize));
    const int sideDimension = static_cast<int>(std::nearbyint(Point::Distance(topLeft, bottomLeft) / moduleSize));
    // Finder centres lie 3.5 modules inside the edges, hence the 7: centres 56 pixels apart with
    // 4-pixel modules give 14 + 7 = 21.
    int dimension = (topDimension + sideDimension) / 2 + 7;
    // Valid sides leave 1 when divided by 4, so 20 and 22 both become 21.
    switch (dimension % 4) {
        case 0: ++dimension; break;
        case 2: --dimension; break;
        default: break;  // 1 is a valid size; 3 is left as measured
    }
    return {dimension, moduleSize};
}

Point Locator::EstimateAlignmentPattern(Point topLeft, Point topRight, Point bottomLeft, double moduleSize) {
    const double modules =
        ((Point::Distance(topLeft, bottomLeft) + Point::Distance(topLeft, topRight)) * 0.5) / moduleSize;
    // A side of 25 has finder centres 18 modules apart and the alignment centre 15 from topLeft on
    // each axis: 1 − 3 / 18 = 15 / 18.
    const double factor = 1.0 - 3.0 / modules;
    return {topLeft.x + factor * ((topRight.x - topLeft.x) + (bottomLeft.x - topLeft.x)),
            topLeft.y + factor * ((topRight.y - topLeft.y) + (bottomLeft.y - topLeft.y))};
}

}  // namespace QrScan
