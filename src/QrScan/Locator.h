#pragma once

#include "QrScan/Point.h"

#include <array>
#include <span>
#include <utility>
#include <vector>

class BitMatrix;

namespace QrScan {

/// Stateless geometry on the bit matrix of a picture and on the three finder-pattern centres
/// of a symbol in it: run lengths along pixel lines, module size and dimension, the
/// alignment-pattern estimate, a finder-pattern score and the corner order. Safe on any thread.
///
/// Reading the matrix at a negative column or outside its rows throws std::out_of_range; a
/// column at or beyond its width reads as white.
class Locator {
public:
    /// A horizontal pixel span of one row.
    struct Line {
        int startX = 0;
        int endX = 0;
        int y = 0;
    };

    struct Quad {
        Line top;
        Line bottom;
    };

    struct FinderPattern {
        FinderPattern() = default;
        FinderPattern(double xValue, double yValue, double scoreValue, double sizeValue)
            : score(scoreValue), x(xValue), y(yValue), size(sizeValue) {}

        double score = 0.0;
        double x = 0.0;
        double y = 0.0;
        double size = 0.0;
    };

    struct FinderPatternGroup {
        std::vector<FinderPattern> points;
        double score = 0.0;
    };

    // Bounds of a search for finder patterns over horizontal scan lines. The decoder supplies
    // the finder centres instead, so nothing here uses them.
    static constexpr int MAX_FINDERPATTERNS_TO_SEARCH = 4;
    static constexpr double MIN_QUAD_RATIO = 0.5;
    static constexpr double MAX_QUAD_RATIO = 1.5;

    static double Sum(std::span<const double> values);
    static int Sum(std::span<const int> values);

    /// The lengths of the first `length` alternating runs, black first, on the pixel line
    /// from `origin` to `end` (both truncated to pixels), as distances between the pixels
    /// where the colour changes. A white origin gives a first run of 0; runs not reached
    /// before `end` are 0. Always exactly `length` entries.
    static std::vector<double> CountBlackWhiteRunTowardsPoint(Point origin, Point end, const BitMatrix& matrix,
                                                              int length);
    /// Runs on both sides of `origin` along the line through `end`: the runs away from `end`
    /// outward from the origin (without the first), the two first runs merged into the
    /// centre run (the origin pixel counted once), then the runs towards `end`. 2·⌈length/2⌉ − 1
    /// entries.
    static std::vector<double> CountBlackWhiteRun(Point origin, Point end, const BitMatrix& matrix, int length);
    /// {average module size, squared error} of run lengths against the ratios of a pattern.
    /// Throws std::out_of_range when the sequence is shorter than the ratios.
    static std::array<double, 2> ScoreBlackWhiteRun(std::span<const double> sequence, std::span<const double> ratios);
    /// How well the runs through `point` (horizontal, vertical and both diagonals) fit
    /// `ratios`: lower is better, +∞ when a walk or the scoring fails.
    static double ScorePattern(Point point, std::span<const double> ratios, const BitMatrix& matrix);
    /// The three centres with the one opposite the longest side in the middle, turned so that
    /// in a matrix whose y grows downward they read bottom-left, top-left, top-right.
    static std::array<Point, 3> ReorderFinderPatterns(Point p1, Point p2, Point p3);
    /// (dimension, module size) of the symbol from its finder centres. Throws
    /// std::runtime_error "Invalid module size" when a module measures less than one pixel.
    static std::pair<int, double> ComputeDimension(Point topLeft, Point topRight, Point bottomLeft,
                                                   const BitMatrix& matrix);
    /// The alignment-pattern centre expected from the finder centres: the parallelogram's
    /// fourth corner pulled three modules' share of the side back towards topLeft.
    static Point EstimateAlignmentPattern(Point topLeft, Point topRight, Point bottomLeft, double moduleSize);
};

}  // namespace QrScan
