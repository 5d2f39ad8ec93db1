#pragma once

#include "QrScan/MappingFunction.h"
#include "QrScan/Sample.h"

#include <cstddef>
#include <vector>

class BitMatrix;
class LuminanceSource;

namespace QrScan {

/// Moves each sample from the whole pixel the sampler found to where the grey levels put its
/// module's centre. Along each axis of the module grid, the module's edges towards neighbours
/// of the other colour are found where the level crosses the middle between the two modules'
/// own levels, interpolated between samples a fraction of a pixel apart; the centre lies
/// half a module from each edge found, and at the mapped module centre along an axis without
/// one. A refined sample keeps the pixel-index convention of the sampler's: its image point is
/// the refined position minus half a pixel, so that adding half a pixel gives the point.
class SampleRefiner {
public:
    /// `levels` is the grey picture the module grid `grid` was read from through `mapping`,
    /// in the same coordinates.
    SampleRefiner(const LuminanceSource& levels, const BitMatrix& grid, const MappingFunction& mapping);

    void Refine(std::vector<Sample>& samples) const;
    /// At most this many modules are tried by EdgePlacedModules.
    static constexpr std::size_t kMaxEdgePlaced = 320;
    /// The modules of the grid whose edges place their centre along both axes (a neighbour of
    /// the other colour with a measurable edge on each axis), refined as Refine places them;
    /// of a symbol with more than kMaxEdgePlaced such modules, an even share of them.
    std::vector<Sample> EdgePlacedModules() const;

private:
    /// The level at a point, interpolated between the four nearest pixel centres.
    double LevelAt(Point p) const;
    /// The offset along `step` (one module, from the module centre `centre`) of the centre
    /// implied by the edges on both sides; 0 when neither side has a measurable edge.
    double CentreAlong(Point centre, Point step, bool lowDiffers, bool highDiffers, int* edgesFound = nullptr) const;
    /// Places one sample; returns the number of grid axes along which an edge placed it.
    int RefineOne(Sample& sample) const;

    const LuminanceSource& _levels;
    const BitMatrix& _grid;
    MappingFunction _mapping;
};

}  // namespace QrScan
