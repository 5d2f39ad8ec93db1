#pragma once

#include "QrScan/Point.h"

namespace QrScan {

/// One correspondence between a module of the symbol and the picture: `image` is the refined
/// pixel index (the sampler's whole pixel, refined by the scan to a fraction of a pixel: the
/// module's centre lies at image + 0.5) and `param` the module centre (i + 0.5, j + 0.5) in
/// module coordinates.
struct Sample {
    Sample() = default;
    Sample(Point imageValue, Point paramValue) : image(imageValue), param(paramValue) {}

    Point image;
    Point param;

    bool operator==(const Sample&) const = default;
};

}  // namespace QrScan
