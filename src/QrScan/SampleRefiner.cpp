/*
 * Works out, for each sample on its own, where the grey levels put a module's centre. RefineOne
 * maps the centre and the middles of the module's four sides into the picture, which gives one
 * local step per grid axis; CentreAlong walks each step towards neighbours of the other colour,
 * reading levels through LevelAt. Refine moves samples in place, while EdgePlacedModules picks
 * modules from the grid and keeps those placed along both axes.
 */
#include "QrScan/SampleRefiner.h"

#include "Platform/Qr/BitMatrix.h"
#include "Platform/Qr/LuminanceSource.h"

#include <algorithm>
#include <cmath>

namespace QrScan {

namespace {

/// Two modules whose levels differ by less than this show no edge worth measuring.
constexpr double kMinContrast = 12.0;
/// An edge is expected half a module out; one found nearer the centre or the neighbour's
/// centre than this share of a module belongs to something else.
constexpr double kEdgeSlack = 0.3;

// Outside the grid reads as white, so a black module on the symbol's border has an edge to measure
// there and a white one has none.
bool Black(const BitMatrix& grid, int i, int j) {
    if (i < 0 || j < 0 || i >= grid.width() || j >= grid.height())
        return false;
    return grid.get(i, j);
}

}  // namespace

SampleRefiner::SampleRefiner(const LuminanceSource& levels, const BitMatrix& grid, const MappingFunction& mapping)
    : _levels(levels), _grid(grid), _mapping(mapping) {}

// Pixel k has its centre at k + 0.5, hence the half-pixel shift: p.x = 3.75 becomes 3.25 and takes
// 0.75 of pixel 3 and 0.25 of pixel 4. Points beyond the picture take the level of its border.
double SampleRefiner::LevelAt(Point p) const {
    const int width = _levels.width();
    const int height = _levels.height();
    const double x = std::clamp(p.x - 0.5, 0.0, width - 1.0);
    const double y = std::clamp(p.y - 0.5, 0.0, height - 1.0);
    const int x0 = std::min(static_cast<int>(x), width - 1);
    const int y0 = std::min(static_cast<int>(y), height - 1);
    const int x1 = std::min(x0 + 1, width - 1);
    const int y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    const double upper = _levels.at(x0, y0) * (1.0 - fx) + _levels.at(x1, y0) * fx;
    const double lower = _levels.at(x0, y1) * (1.0 - fx) + _levels.at(x1, y1) * fx;
    return upper * (1.0 - fy) + lower * fy;
}

double SampleRefiner::CentreAlong(Point centre, Point step, bool lowDiffers, bool highDiffers,
                                  int* edgesFound) const {
    const double length = std::hypot(step.x, step.y);
    // Steps of about a quarter pixel between the module's centre and its neighbour's.
    const int count = std::clamp(static_cast<int>(std::ceil(length * 4.0)), 4, 64);
    const double own = LevelAt(centre);
    double sum = 0.0;
    int edges = 0;
    for (int side : {-1, 1}) {
        if (!(side < 0 ? lowDiffers : highDiffers))
            continue;
        auto at = [&](double t) { return LevelAt(Point(centre.x + step.x * t * side, centre.y + step.y * t * side)); };
        const double other = at(1.0);
        if (std::fabs(other - own) < kMinContrast)
            continue;
        const double middle = 0.5 * (own + other);
        double previous = own;
        for (int k = 1; k <= count; ++k) {
            const double t = static_cast<double>(k) / count;
            const double level = at(t);
            // The first crossing ends the search on this side, even when the slack rejects it.
            // Requiring unequal levels avoids a division by zero. With count 4, t = 0.5, previous
            // 40, level 80 and middle 50, the edge is 0.5 - 0.25 × 30 / 40 = 0.3125.
            if ((level - middle) * (previous - middle) <= 0.0 && level != previous) {
                const double edge = t - (1.0 / count) * (level - middle) / (level - previous);
                if (edge > 0.5 - kEdgeSlack && edge < 0.5 + kEdgeSlack) {
                    sum += side * (edge - 0.5);
                    ++edges;
                }
                break;
            }
            previous = level;
        }
    }
    if (edgesFound)
        *edgesFound = edges;
    return edges > 0 ? sum / edges : 0.0;
}

int SampleRefiner::RefineOne(Sample& sample) const {
    const double u = sample.param.x;
    const double v = sample.param.y;
    const int i = static_cast<int>(std::floor(u));
    const int j = static_cast<int>(std::floor(v));
    const bool black = Black(_grid, i, j);
    const Point centre = _mapping({u, v});
    const Point low = _mapping({u - 0.5, v});
    const Point high = _mapping({u + 0.5, v});
    const Point up = _mapping({u, v - 0.5});
    const Point down = _mapping({u, v + 0.5});
    const Point stepU(high.x - low.x, high.y - low.y);
    const Point stepV(down.x - up.x, down.y - up.y);
    // A non-finite mapping leaves the sample unchanged and counts as no axis placed, so
    // EdgePlacedModules drops it.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(stepU.x) ||
        !std::isfinite(stepU.y) || !std::isfinite(stepV.x) || !std::isfinite(stepV.y))
        return 0;
    int edgesU = 0;
    int edgesV = 0;
    const double alongU =
        CentreAlong(centre, stepU, Black(_grid, i - 1, j) != black, Black(_grid, i + 1, j) != black, &edgesU);
    const double alongV =
        CentreAlong(centre, stepV, Black(_grid, i, j - 1) != black, Black(_grid, i, j + 1) != black, &edgesV);
    sample.image = Point(centre.x + stepU.x * alongU + stepV.x * alongV - 0.5,
                         centre.y + stepU.y * alongU + stepV.y * alongV - 0.5);
    return (edgesU > 0 ? 1 : 0) + (edgesV > 0 ? 1 : 0);
}

void SampleRefiner::Refine(std::vector<Sample>& samples) const {
    for (Sample& sample : samples)
        RefineOne(sample);
}

std::vector<Sample> SampleRefiner::EdgePlacedModules() const {
    // Modules with a neighbour of the other colour on both axes, by the grid alone; a large
    // symbol's are taken at an even stride, so that the cost stays that of a small one.
    std::vector<Point> modules;
    for (int j = 0; j < _grid.height(); ++j)
        for (int i = 0; i < _grid.width(); ++i) {
            const bool black = Black(_grid, i, j);
            if ((Black(_grid, i - 1, j) != black || Black(_grid, i + 1, j) != black) &&
                (Black(_grid, i, j - 1) != black || Black(_grid, i, j + 1) != black))
                modules.emplace_back(i + 0.5, j + 0.5);
        }
    const std::size_t tried = std::min(modules.size(), kMaxEdgePlaced);
    std::vector<Sample> placed;
    for (std::size_t n = 0; n < tried; ++n) {
        // Of 1000 modules, 320 are tried, at indices 0, 3, 6 and so on up to 996. With 320 or
        // fewer the index is n itself; with none the loop never runs, so `tried` is never a zero
        // divisor.
        Sample sample(Point(), modules[n * modules.size() / tried]);
        if (RefineOne(sample) == 2)
            placed.push_back(sample);
    }
    return placed;
}

}  // namespace QrScan
