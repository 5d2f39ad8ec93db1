#include "Platform/Qr/QrDecoder.h"

#include "Platform/Qr/FinderPatternSearch.h"
#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

struct Vec {
    double x = 0.0;
    double y = 0.0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double Length(Vec v) { return std::hypot(v.x, v.y); }

/// The projective map from module coordinates of a symbol (u along its top edge, v down its
/// left edge, 0 to `dimension`) to picture coordinates, fixed by the symbol's four corners.
class ModuleMap {
public:
    /// Corners top-left, top-right, bottom-right, bottom-left; none for a degenerate quad.
    static std::optional<ModuleMap> FromCorners(const std::array<Vec, 4>& corners, int dimension) {
        const Vec& p0 = corners[0];
        const Vec& p1 = corners[1];
        const Vec& p2 = corners[2];
        const Vec& p3 = corners[3];
        double dx1 = p1.x - p2.x, dx2 = p3.x - p2.x, dx3 = p0.x - p1.x + p2.x - p3.x;
        double dy1 = p1.y - p2.y, dy2 = p3.y - p2.y, dy3 = p0.y - p1.y + p2.y - p3.y;
        double den = dx1 * dy2 - dx2 * dy1;
        if (den == 0.0 || dimension <= 0)
            return std::nullopt;
        ModuleMap map;
        map._g = (dx3 * dy2 - dx2 * dy3) / den;
        map._h = (dx1 * dy3 - dx3 * dy1) / den;
        map._a = p1.x - p0.x + map._g * p1.x;
        map._b = p3.x - p0.x + map._h * p3.x;
        map._c = p0.x;
        map._d = p1.y - p0.y + map._g * p1.y;
        map._e = p3.y - p0.y + map._h * p3.y;
        map._f = p0.y;
        map._scale = 1.0 / dimension;
        return map;
    }

    Vec operator()(double u, double v) const {
        u *= _scale;
        v *= _scale;
        double w = _g * u + _h * v + 1.0;
        return {(_a * u + _b * v + _c) / w, (_d * u + _e * v + _f) / w};
    }

private:
    double _a = 0, _b = 0, _c = 0, _d = 0, _e = 0, _f = 0, _g = 0, _h = 0, _scale = 1;
};

/// The colour at a picture point; everything outside the picture reads as white.
bool BlackAt(const BitMatrix& matrix, double x, double y) {
    if (!(x >= 0.0 && y >= 0.0 && x < matrix.width() && y < matrix.height()))
        return false;
    int column = static_cast<int>(x);
    int row = static_cast<int>(y);
    return matrix.data()[static_cast<std::size_t>(row) * matrix.width() + column] == BitMatrix::Black;
}

bool BlackAt(const BitMatrix& matrix, Vec p) { return BlackAt(matrix, p.x, p.y); }

/// Black for the modules of a finder pattern (7 × 7, its top-left module at 0, 0).
bool FinderModuleIsBlack(int i, int j) {
    return std::max(std::abs(i - 3), std::abs(j - 3)) != 2;
}

/// The dimension whose module grid, laid between the corners, best matches the finder and
/// timing patterns that every symbol has; 0 when no size leaves a module a pixel wide.
int FindDimension(const BitMatrix& matrix, const std::array<Vec, 4>& corners) {
    double side = (Length(corners[1] - corners[0]) + Length(corners[3] - corners[0])) * 0.5;
    int bestScore = INT_MIN;
    int bestDimension = 0;
    for (int dimension = 21; dimension <= 177 && side / dimension >= 1.0; dimension += 4) {
        std::optional<ModuleMap> map = ModuleMap::FromCorners(corners, dimension);
        if (!map)
            return 0;
        int score = 0;
        auto check = [&](int column, int row, bool black) {
            score += BlackAt(matrix, (*map)(column + 0.5, row + 0.5)) == black ? 1 : -1;
        };
        for (int k = 8; k <= dimension - 9; ++k) {
            check(k, 6, k % 2 == 0);
            check(6, k, k % 2 == 0);
        }
        const int origins[3][2] = {{0, 0}, {dimension - 7, 0}, {0, dimension - 7}};
        for (const auto& origin : origins)
            for (int j = 0; j < 7; ++j)
                for (int i = 0; i < 7; ++i)
                    check(origin[0] + i, origin[1] + j, FinderModuleIsBlack(i, j));
        if (score > bestScore) {
            bestScore = score;
            bestDimension = dimension;
        }
    }
    return bestDimension;
}

/// The centroid of the black pixels connected to the pixel of `seed`, when that blob has an
/// area in [minArea, maxArea] and lies within `radius` pixels of the seed in both axes.
std::optional<Vec> BlobCentroid(const BitMatrix& matrix, Vec seed, double radius, double minArea,
                                double maxArea) {
    if (!BlackAt(matrix, seed))
        return std::nullopt;
    int seedX = static_cast<int>(seed.x);
    int seedY = static_cast<int>(seed.y);
    int reach = static_cast<int>(std::ceil(radius));
    int side = 2 * reach + 1;
    std::vector<unsigned char> visited(static_cast<std::size_t>(side) * side, 0);
    std::vector<std::pair<int, int>> stack{{seedX, seedY}};
    visited[static_cast<std::size_t>(reach) * side + reach] = 1;
    double sumX = 0.0, sumY = 0.0;
    double count = 0.0;
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        sumX += x + 0.5;
        sumY += y + 0.5;
        if (++count > maxArea)
            return std::nullopt;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            int nx = x + step[0];
            int ny = y + step[1];
            if (!BlackAt(matrix, nx + 0.5, ny + 0.5))
                continue;
            int bx = nx - seedX + reach;
            int by = ny - seedY + reach;
            if (bx < 0 || by < 0 || bx >= side || by >= side)
                return std::nullopt;  // the blob runs into the pattern's outer ring
            unsigned char& seen = visited[static_cast<std::size_t>(by) * side + bx];
            if (seen)
                continue;
            seen = 1;
            stack.emplace_back(nx, ny);
        }
    }
    if (count < minArea)
        return std::nullopt;
    return Vec{sumX / count, sumY / count};
}

/// The pixel vectors of one module step along u and along v at module point (u, v).
std::pair<Vec, Vec> ModuleSteps(const ModuleMap& map, double u, double v) {
    return {(map(u + 0.5, v) - map(u - 0.5, v)), (map(u, v + 0.5) - map(u, v - 0.5))};
}

double Area(std::pair<Vec, Vec> steps) {
    return std::fabs(steps.first.x * steps.second.y - steps.first.y * steps.second.x);
}

/// The centre of a finder pattern: the centroid of its 3 × 3 black core when that core stands
/// clear of the ring around it in the picture, otherwise the mapped module point.
Vec FinderCentre(const BitMatrix& matrix, const ModuleMap& map, double u, double v) {
    Vec mapped = map(u, v);
    auto steps = ModuleSteps(map, u, v);
    double moduleArea = Area(steps);
    double moduleSize = std::max(Length(steps.first), Length(steps.second));
    if (moduleArea < 4.0)
        return mapped;  // too few pixels per module for the core to be measured
    std::optional<Vec> centroid =
        BlobCentroid(matrix, mapped, 2.2 * moduleSize, 0.4 * 9.0 * moduleArea, 1.8 * 9.0 * moduleArea);
    if (!centroid || Length(*centroid - mapped) > 0.75 * moduleSize)
        return mapped;
    return *centroid;
}

/// The centre of the alignment pattern near module point (u, v), or none when the picture
/// shows no alignment pattern there.
std::optional<Vec> AlignmentCentre(const BitMatrix& matrix, const ModuleMap& map, double u, double v) {
    Vec expected = map(u, v);
    auto steps = ModuleSteps(map, u, v);
    double moduleArea = Area(steps);
    double moduleSize = std::max(Length(steps.first), Length(steps.second));
    if (moduleArea < 2.0)
        return std::nullopt;

    // The black centre module is the nearest black to the expected place; the ring around it
    // is two modules out.
    std::optional<Vec> seed;
    int reach = static_cast<int>(std::ceil(0.8 * moduleSize));
    double nearest = INFINITY;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            Vec p{std::floor(expected.x) + dx + 0.5, std::floor(expected.y) + dy + 0.5};
            double distance = Length(p - expected);
            if (distance < nearest && distance <= 0.8 * moduleSize && BlackAt(matrix, p)) {
                nearest = distance;
                seed = p;
            }
        }
    if (!seed)
        return std::nullopt;
    std::optional<Vec> centre =
        BlobCentroid(matrix, *seed, 1.3 * moduleSize, 0.25 * moduleArea, 2.5 * moduleArea);
    if (!centre)
        return std::nullopt;

    int agreeing = 0;
    for (double sign : {-1.0, 1.0}) {
        agreeing += !BlackAt(matrix, *centre + steps.first * sign);
        agreeing += !BlackAt(matrix, *centre + steps.second * sign);
        agreeing += BlackAt(matrix, *centre + steps.first * (2.0 * sign));
        agreeing += BlackAt(matrix, *centre + steps.second * (2.0 * sign));
    }
    if (agreeing < 7)
        return std::nullopt;
    return centre;
}

ResultPoint ToResultPoint(Vec v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }

/// What the reader gives for one symbol: its text and outer corners in the picture.
struct Reading {
    std::string text;
    /// Top-left, top-right, bottom-right, bottom-left of the symbol's own frame.
    std::array<Vec, 4> corners;
    bool mirrored = false;
};

std::optional<Reading> Read(const BitMatrix& matrix, const QrDecodeOptions& options) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode)
        .setTryHarder(options.tryHarder)
        .setTryRotate(options.tryRotate)
        .setTryDownscale(false)
        .setBinarizer(ZXing::Binarizer::BoolCast);  // black exactly where the matrix holds 0
    ZXing::ImageView view(matrix.data(), matrix.width(), matrix.height(), ZXing::ImageFormat::Lum);
    ZXing::Result decoded;
    try {
        decoded = ZXing::ReadBarcode(view, hints);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!decoded.isValid())
        return std::nullopt;

    // The reader gives the outer corners in the symbol's own order top-left, top-right,
    // bottom-right, bottom-left, with the second and the fourth exchanged for a mirror image.
    Reading reading;
    reading.text = decoded.text();
    reading.mirrored = decoded.isMirrored();
    const ZXing::Position& position = decoded.position();
    for (int i = 0; i < 4; ++i)
        reading.corners[i] = {static_cast<double>(position[i].x), static_cast<double>(position[i].y)};
    if (reading.mirrored)
        std::swap(reading.corners[1], reading.corners[3]);
    return reading;
}

/// The reader misses some version-1 symbols whose perspective runs along the picture's axes
/// (a code turned by less than a few degrees in the picture and tilted 15°–30° about one of
/// its sides); turned by this angle, the same symbol reads.
constexpr double kTurnDegrees = 12.0;

/// Finder patterns with fewer pixels per module than this are left to the reader alone.
constexpr float kTurnMinModuleSize = 2.5f;

/// A rectangle of pixels [left, right) × [top, bottom).
struct PixelRegion {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// The grey levels a black-and-white picture was made from and its threshold: black where
/// the level is at or below it (above it for the inverted picture).
struct GreyLevels {
    const std::uint8_t* levels = nullptr;
    int width = 0;
    int threshold = 0;
    bool inverted = false;
};

/// A region of the picture turned about its centre onto a canvas that holds all of it, the
/// grey levels interpolated between the four nearest pixels and then thresholded, white
/// where nothing of the region lands; and the way back to the picture's coordinates.
class TurnedRegion {
public:
    TurnedRegion(const GreyLevels& grey, PixelRegion region, double degrees) {
        const double radians = degrees * 3.14159265358979323846 / 180.0;
        _cos = std::cos(radians);
        _sin = std::sin(radians);
        const int width = region.right - region.left;
        const int height = region.bottom - region.top;
        const int turnedWidth = static_cast<int>(std::ceil(width * std::fabs(_cos) + height * std::fabs(_sin)));
        const int turnedHeight = static_cast<int>(std::ceil(width * std::fabs(_sin) + height * std::fabs(_cos)));
        _centre = {region.left + 0.5 * width, region.top + 0.5 * height};
        _turnedCentre = {0.5 * turnedWidth, 0.5 * turnedHeight};
        _matrix = BitMatrix(turnedWidth, turnedHeight);

        // Source positions in 16.16 fixed point, relative to the centre of the region's first
        // pixel, stepped along each canvas row; interpolation weights in 256ths.
        constexpr double kOne = 65536.0;
        const std::int64_t stepX = std::llround(_cos * kOne);
        const std::int64_t stepY = std::llround(-_sin * kOne);
        const std::uint64_t lastX = static_cast<std::uint64_t>(std::max(width - 1, 0));
        const std::uint64_t lastY = static_cast<std::uint64_t>(std::max(height - 1, 0));
        const std::size_t stride = static_cast<std::size_t>(grey.width);
        const std::uint8_t* in = grey.levels + static_cast<std::size_t>(region.top) * stride + region.left;
        const int threshold = grey.threshold;
        for (int row = 0; row < turnedHeight; ++row) {
            const Vec start = Back({0.5, row + 0.5});
            std::int64_t x = std::llround((start.x - region.left - 0.5) * kOne);
            std::int64_t y = std::llround((start.y - region.top - 0.5) * kOne);
            std::uint8_t* line = _matrix.data() + static_cast<std::size_t>(row) * turnedWidth;
            for (int column = 0; column < turnedWidth; ++column, x += stepX, y += stepY) {
                // Negative positions wrap to large unsigned values: one test per axis.
                const std::uint64_t sourceX = static_cast<std::uint64_t>(x >> 16);
                const std::uint64_t sourceY = static_cast<std::uint64_t>(y >> 16);
                if (sourceX >= lastX || sourceY >= lastY)
                    continue;
                const std::uint8_t* p = in + sourceY * stride + sourceX;
                const int fx = static_cast<int>((x >> 8) & 0xFF);
                const int fy = static_cast<int>((y >> 8) & 0xFF);
                const int upper = p[0] * (256 - fx) + p[1] * fx;
                const int lower = p[stride] * (256 - fx) + p[stride + 1] * fx;
                const int level = (upper * (256 - fy) + lower * fy) >> 16;
                if ((level <= threshold) != grey.inverted)
                    line[column] = BitMatrix::Black;
            }
        }
    }

    const BitMatrix& matrix() const { return _matrix; }

    /// A point of the turned canvas in the coordinates of the picture.
    Vec Back(Vec p) const {
        const Vec d = p - _turnedCentre;
        return {_centre.x + _cos * d.x + _sin * d.y, _centre.y - _sin * d.x + _cos * d.y};
    }

private:
    BitMatrix _matrix;
    double _cos = 1.0;
    double _sin = 0.0;
    Vec _centre;
    Vec _turnedCentre;
};

/// The part of the picture that holds the candidates with a symbol's quiet zone around them;
/// none for fewer than the three finder patterns of a symbol.
std::optional<PixelRegion> SymbolRegion(const BitMatrix& matrix, const std::vector<FinderCandidate>& candidates) {
    if (candidates.size() < 3)
        return std::nullopt;
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY, module = 0.0f;
    for (const FinderCandidate& c : candidates) {
        left = std::min(left, c.x);
        top = std::min(top, c.y);
        right = std::max(right, c.x);
        bottom = std::max(bottom, c.y);
        module = std::max(module, c.moduleSize);
    }
    // From a finder centre to the far side of the quiet zone: 3.5 modules of the pattern and 4
    // of the zone, with room for perspective.
    const float reach = 10.0f * module;
    return PixelRegion{std::max(0, static_cast<int>(left - reach)), std::max(0, static_cast<int>(top - reach)),
                       std::min(matrix.width(), static_cast<int>(right + reach) + 1),
                       std::min(matrix.height(), static_cast<int>(bottom + reach) + 1)};
}

/// Reads `matrix`; when that finds nothing but the matrix shows finder patterns, reads their
/// part of the picture turned by kTurnDegrees and brings the corners back into the picture's
/// coordinates.
std::optional<Reading> ReadAnyTurn(const BitMatrix& matrix, const GreyLevels& grey, const QrDecodeOptions& options) {
    if (std::optional<Reading> reading = Read(matrix, options))
        return reading;
    const std::optional<PixelRegion> region =
        SymbolRegion(matrix, FindFinderCandidates(matrix, kTurnMinModuleSize));
    if (!region)
        return std::nullopt;
    const TurnedRegion turned(grey, *region, kTurnDegrees);
    std::optional<Reading> reading = Read(turned.matrix(), options);
    if (reading)
        for (Vec& corner : reading->corners)
            corner = turned.Back(corner);
    return reading;
}

/// The finder and alignment centres and the dimension of a symbol read from `matrix`.
std::optional<QrDecodeResult> Measure(const BitMatrix& matrix, const Reading& reading, bool inverted) {
    const std::array<Vec, 4>& corners = reading.corners;
    int dimension = FindDimension(matrix, corners);
    std::optional<ModuleMap> map = ModuleMap::FromCorners(corners, dimension);
    if (dimension == 0 || !map)
        return std::nullopt;

    QrDecodeResult result;
    result.text = reading.text;
    result.dimension = dimension;
    result.mirrored = reading.mirrored;
    result.inverted = inverted;
    for (int i = 0; i < 4; ++i)
        result.corners[i] = ToResultPoint(corners[i]);
    double near = 3.5;
    double far = dimension - 3.5;
    result.resultPoints = {ToResultPoint(FinderCentre(matrix, *map, near, far)),
                           ToResultPoint(FinderCentre(matrix, *map, near, near)),
                           ToResultPoint(FinderCentre(matrix, *map, far, near))};
    if (dimension > 21) {
        double alignment = dimension - 6.5;
        if (std::optional<Vec> centre = AlignmentCentre(matrix, *map, alignment, alignment))
            result.resultPoints.push_back(ToResultPoint(*centre));
    }
    return result;
}

std::optional<QrDecodeResult> DecodeOne(const BitMatrix& matrix, const GreyLevels& grey,
                                        const QrDecodeOptions& options) {
    std::optional<Reading> reading = ReadAnyTurn(matrix, grey, options);
    if (!reading)
        return std::nullopt;
    return Measure(matrix, *reading, grey.inverted);
}

/// The matrix and then, when asked for, its inverse.
std::optional<QrDecodeResult> DecodeEither(const BitMatrix& matrix, GreyLevels grey, const QrDecodeOptions& options) {
    if (matrix.empty())
        return std::nullopt;
    if (std::optional<QrDecodeResult> result = DecodeOne(matrix, grey, options))
        return result;
    if (!options.tryInverted)
        return std::nullopt;
    grey.inverted = true;
    return DecodeOne(matrix.Inverted(), grey, options);
}

}  // namespace

std::optional<QrDecodeResult> QrDecoder::Decode(GlobalHistogramBinarizer& binarizer) const {
    const BitMatrix& matrix = binarizer.GetBlackMatrix();
    const LuminanceSource& source = binarizer.Source();
    return DecodeEither(matrix, {source.luminances().data(), source.width(), binarizer.GetThreshold()}, _options);
}

std::optional<QrDecodeResult> QrDecoder::Decode(const BitMatrix& matrix) const {
    // The matrix's own bytes serve as grey levels: 0 for black, 255 for white.
    return DecodeEither(matrix, {matrix.data(), matrix.width(), BitMatrix::White / 2}, _options);
}
