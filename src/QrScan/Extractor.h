#pragma once

#include "QrScan/MappingFunction.h"
#include "QrScan/PerspectiveTransform.h"
#include "QrScan/QRLocation.h"

class BitMatrix;

namespace QrScan {

/// Reads the module grid of a located symbol through the projective mapping that takes the
/// finder and alignment centres of module space onto their places in the picture.
class Extractor {
public:
    /// Fills `outMatrix` with the dimension × dimension grid (black for a dark module) and
    /// `outMappingFunction` with the mapping from module coordinates to pixels: (3.5, 3.5) to
    /// topLeft, (d − 3.5, 3.5) to topRight, (d − 6.5, d − 6.5) to alignmentPattern and
    /// (3.5, d − 3.5) to bottomLeft. Throws std::out_of_range when a module centre maps to a
    /// negative column, to a row outside the picture or to no finite point.
    void Extract(const BitMatrix& image, const QRLocation& location, BitMatrix& outMatrix,
                 MappingFunction& outMappingFunction) const;

private:
    /// Takes the unit square's corners (0, 0), (1, 0), (1, 1), (0, 1) to p1 … p4.
    static PerspectiveTransform SquareToQuadrilateral(Point p1, Point p2, Point p3, Point p4);
    /// The inverse (up to scale) of SquareToQuadrilateral of the same points.
    static PerspectiveTransform QuadrilateralToSquare(Point p1, Point p2, Point p3, Point p4);
    /// Maps as `b` does, then as `a` does.
    static PerspectiveTransform Times(const PerspectiveTransform& a, const PerspectiveTransform& b);
};

}  // namespace QrScan
