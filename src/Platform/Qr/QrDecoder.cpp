#include "Platform/Qr/QrDecoder.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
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

std::optional<QrDecodeResult> DecodeOne(const BitMatrix& matrix, const QrDecodeOptions& options, bool inverted) {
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
    const ZXing::Position& position = decoded.position();
    std::array<Vec, 4> corners;
    for (int i = 0; i < 4; ++i)
        corners[i] = {static_cast<double>(position[i].x), static_cast<double>(position[i].y)};
    if (decoded.isMirrored())
        std::swap(corners[1], corners[3]);

    int dimension = FindDimension(matrix, corners);
    std::optional<ModuleMap> map = ModuleMap::FromCorners(corners, dimension);
    if (dimension == 0 || !map)
        return std::nullopt;

    QrDecodeResult result;
    result.text = decoded.text();
    result.dimension = dimension;
    result.mirrored = decoded.isMirrored();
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

}  // namespace

std::optional<QrDecodeResult> QrDecoder::Decode(const BitMatrix& matrix) const {
    if (matrix.empty())
        return std::nullopt;
    if (std::optional<QrDecodeResult> result = DecodeOne(matrix, _options, false))
        return result;
    if (!_options.tryInverted)
        return std::nullopt;
    return DecodeOne(matrix.Inverted(), _options, true);
}
