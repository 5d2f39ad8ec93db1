/*
 * Checks how a located symbol is turned into a grid of modules and a mapping from module space to
 * the picture. The tests build a location from a known map or from literal points, run Extract
 * with a grid and a mapping as outputs, and compare these with the known map or the drawn symbol.
 * The last test fixes which locations outside the picture throw and which are still read.
 */
#include "QrScan/Extractor.h"

#include "Platform/Qr/BitMatrix.h"
#include "Platform/Qr/QrEncoder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using QrScan::Extractor;
using QrScan::MappingFunction;
using QrScan::Point;
using QrScan::QRLocation;

// Leaves room for rounding in double arithmetic only; the four points define the mapping, so it
// must go through them.
constexpr double kExact = 1e-9;

void ExpectNear(Point actual, Point expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

/// An affine map of module space: origin, then one module step along u and along v.
struct Affine {
    Point origin;
    Point u;
    Point v;
    Point operator()(double a, double b) const {
        return {origin.x + a * u.x + b * v.x, origin.y + a * u.y + b * v.y};
    }
};

// Finder centres lie 3.5 modules in from the symbol's edges and the alignment centre 6.5 in from
// the far ones. With origin (20, 30), 4 px steps and d = 25, topLeft is (34, 44), topRight (106,
// 44) and the alignment point (94, 104).
QRLocation AffineLocation(const Affine& map, int d) {
    return QRLocation(map(3.5, 3.5), map(d - 3.5, 3.5), map(d - 6.5, d - 6.5), map(3.5, d - 3.5), d);
}

struct LocationCase {
    const char* name;
    QRLocation location;
};

TEST(ExtractorTest, MapsTheFourReferencePointsExactly) {
    const LocationCase cases[] = {
        {"head-on", AffineLocation({{20, 30}, {4, 0}, {0, 4}}, 25)},
        {"turned and sheared", AffineLocation({{60, 10}, {3, 1.5}, {-1, 3.2}}, 29)},
        {"perspective", QRLocation({31.2, 40.7}, {170.4, 52.9}, {150.1, 160.3}, {25.6, 181.8}, 33)},
        {"perspective, mirrored turn", QRLocation({200.5, 30.1}, {60.2, 45.8}, {75.3, 170.7}, {190.4, 182.2}, 41)},
    };
    // Blank on purpose, since the loop checks just the mapping and the grid's size. It is large
    // enough that no case below leaves it.
    BitMatrix image(400, 400);
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRLocation& l = c.location;
        const double d = l.dimension;
        BitMatrix grid;
        MappingFunction mapping;
        Extractor().Extract(image, l, grid, mapping);
        EXPECT_EQ(grid.width(), l.dimension);
        EXPECT_EQ(grid.height(), l.dimension);
        ExpectNear(mapping({3.5, 3.5}), l.topLeft, kExact);
        ExpectNear(mapping({d - 3.5, 3.5}), l.topRight, kExact);
        ExpectNear(mapping({d - 6.5, d - 6.5}), l.alignmentPattern, kExact);
        ExpectNear(mapping({3.5, d - 3.5}), l.bottomLeft, kExact);
    }
}

TEST(ExtractorTest, HeadOnLocationIsReadWithAPureAffineMapping) {
    const Affine map{{12.25, 7.5}, {3.5, 0.75}, {-0.5, 3.25}};
    BitMatrix grid;
    MappingFunction mapping;
    Extractor().Extract(BitMatrix(200, 200), AffineLocation(map, 29), grid, mapping);
    const auto& t = mapping.transform();
    // A projective matrix is defined up to a scale, so its perspective terms mean something only
    // relative to a33.
    EXPECT_NEAR(t.a13 / t.a33, 0.0, 1e-12);
    EXPECT_NEAR(t.a23 / t.a33, 0.0, 1e-12);
    // 0 and 29 are the symbol's outer edges, beyond the reference points, so the extrapolation is
    // checked too.
    for (double u : {0.0, 7.5, 14.5, 29.0})
        for (double v : {0.0, 3.5, 22.5, 29.0})
            ExpectNear(mapping({u, v}), map(u, v), 1e-9);
}

TEST(ExtractorTest, ReadsTheModuleGridOfADrawnSymbol) {
    const BitMatrix modules = QrEncoder::Encode("module grid", QrErrorCorrection::M);
    const int d = modules.width();
    const int scale = 5;
    const int offset = 17;
    BitMatrix image(d * scale + 2 * offset, d * scale + 2 * offset);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Integer division truncates toward zero: x = 16 gives (16 - 17) / 5 = 0, a valid
            // column. That is why inside compares x and y with the offset as well.
            int i = (x - offset) / scale, j = (y - offset) / scale;
            bool inside = x >= offset && y >= offset && i < d && j < d;
            image.set(x, y, inside && modules.get(i, j));
        }
    BitMatrix grid;
    MappingFunction mapping;
    Extractor().Extract(image, AffineLocation({{offset, offset}, {scale, 0}, {0, scale}}, d), grid, mapping);
    EXPECT_EQ(grid, modules);
}

TEST(ExtractorTest, RefusesLocationsThatLeaveThePicture) {
    BitMatrix grid;
    MappingFunction mapping;
    // Three reference points on one line: the mapping has no finite points.
    const QRLocation collinear({0, 10}, {40, 10}, {80, 10}, {120, 10}, 21);
    EXPECT_THROW(Extractor().Extract(BitMatrix(200, 200), collinear, grid, mapping), std::out_of_range);
    // Modules left of the first column.
    const QRLocation offLeft = AffineLocation({{-30, 10}, {4, 0}, {0, 4}}, 21);
    // The symbol spans x = -30 to 54, so its first columns have negative coordinates.
    EXPECT_THROW(Extractor().Extract(BitMatrix(200, 200), offLeft, grid, mapping), std::out_of_range);
    // Modules right of the last column read white instead.
    const QRLocation offRight = AffineLocation({{150, 10}, {4, 0}, {0, 4}}, 21);
    // The symbol spans x = 150 to 234 in a picture 200 wide; unlike the left side, the overhang is
    // no error.
    EXPECT_NO_THROW(Extractor().Extract(BitMatrix(200, 200), offRight, grid, mapping));
}

}  // namespace
