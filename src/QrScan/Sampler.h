#pragma once

#include "QrScan/MappingFunction.h"
#include "QrScan/Sample.h"

#include <vector>

class BitMatrix;

namespace QrScan {

/// Collects module-to-pixel correspondences in the four corner regions of a symbol. Keeps
/// references to the picture and the module grid, which must outlive it.
class Sampler {
public:
    Sampler(const BitMatrix& imageValue, const BitMatrix& paramValue, const MappingFunction& mappingValue);

    /// At most ⌊max / 4⌋ samples per region, the regions in the order top-left finder,
    /// bottom-left finder, alignment pattern, top-right finder (module space: low u low v,
    /// low u high v, high u high v, high u low v), each seeded with its pattern's centre.
    /// May be shorter than `max`, or empty. The picture reads as white beyond each of its
    /// edges; throws std::out_of_range when a module maps to a non-finite point.
    std::vector<Sample> GetSamples(int max);

    static constexpr int iterations = 6;
    const BitMatrix& image;
    const BitMatrix& param;
    MappingFunction mapping;
    int qrWidth = 0;

private:
    /// Samples module (x, y) into `samples` unless the list is full or the module's reference
    /// neighbour, `width` modules away, is black.
    bool TrySample(int x, int y, int width, std::vector<Sample>& samples);
    bool ModuleIsBlack(int x, int y) const;
    bool ImageIsBlack(int x, int y) const;

    std::size_t _capacity = 0;
};

}  // namespace QrScan
