#pragma once

#include "QrScan/Point.h"

namespace QrScan {

/// Where a symbol lies in the bit matrix. As a position: the three finder-pattern centres,
/// the alignment-pattern centre and the modules per side. As bounds (dimension 0): the four
/// outer corners, with alignmentPattern holding the corner opposite topLeft.
class QRLocation {
public:
    QRLocation() = default;
    QRLocation(Point topLeftValue, Point topRightValue, Point alignmentPatternValue, Point bottomLeftValue,
               int dimensionValue)
        : topRight(topRightValue), bottomLeft(bottomLeftValue), topLeft(topLeftValue),
          alignmentPattern(alignmentPatternValue), dimension(dimensionValue) {}

    Point topRight;
    Point bottomLeft;
    Point topLeft;
    Point alignmentPattern;
    int dimension = 0;

    bool operator==(const QRLocation&) const = default;
};

}  // namespace QrScan
