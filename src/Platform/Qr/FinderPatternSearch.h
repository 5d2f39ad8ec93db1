#pragma once

#include "Platform/Qr/BitMatrix.h"

#include <vector>

/// A place in a black-and-white picture that looks like the centre of a QR finder pattern.
struct FinderCandidate {
    float x = 0.0f;
    float y = 0.0f;
    /// Pixels per module, from the pattern's width and height.
    float moduleSize = 0.0f;
};

/// The finder-pattern-like places of `matrix`: black, white, black, white and black runs in
/// the ratio 1:1:3:1:1 along every third row, confirmed by the same ratio along the column
/// through their centre. Finds less than two modules apart count once. Patterns with fewer
/// than `minModuleSize` pixels per module along the row are left out.
std::vector<FinderCandidate> FindFinderCandidates(const BitMatrix& matrix, float minModuleSize);
