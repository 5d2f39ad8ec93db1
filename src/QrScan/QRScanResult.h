#pragma once

#include "QrScan/QRLocation.h"
#include "QrScan/Sample.h"

#include <string>
#include <vector>

namespace QrScan {

/// What one scan found, every point in decoder pixel coordinates (x right from the left edge,
/// y down from the top edge of the picture).
class QRScanResult {
public:
    QRScanResult() = default;
    QRScanResult(QRLocation positionValue, QRLocation boundsValue, std::string contentValue,
                 std::vector<Sample> samplesValue, bool mirroredValue)
        : position(positionValue), bounds(boundsValue), content(std::move(contentValue)),
          samples(std::move(samplesValue)), mirrored(mirroredValue) {}

    /// Finder-pattern centres, alignment-pattern centre and modules per side. For a symbol
    /// seen from the front, topRight is the symbol's bottom-left finder and bottomLeft its
    /// top-right one: the module grid's u runs from topLeft to topRight, v to bottomLeft.
    QRLocation position;
    /// Outer corners (dimension 0): topLeft = module point (0, 0), topRight = (0, d),
    /// alignmentPattern = (d, d), bottomLeft = (d, 0).
    QRLocation bounds;
    std::string content;
    /// At most 24 module-to-pixel correspondences.
    std::vector<Sample> samples;
    /// Every module whose grey-level edges place its centre along both grid axes, in the
    /// same convention as `samples`: the many correspondences a pose is refined on.
    std::vector<Sample> edgeSamples;
    /// True when the decoder's finder centres had to be exchanged: a symbol seen mirrored.
    bool mirrored = false;
};

}  // namespace QrScan
