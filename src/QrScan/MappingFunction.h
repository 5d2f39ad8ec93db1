#pragma once

#include "QrScan/PerspectiveTransform.h"
#include "QrScan/Point.h"

namespace QrScan {

/// Maps module coordinates of a symbol to pixels of the picture through one transform.
/// A point on the transform's vanishing line maps to non-finite coordinates.
class MappingFunction {
public:
    MappingFunction() = default;
    explicit MappingFunction(const PerspectiveTransform& transform) : _transform(transform) {}

    Point operator()(Point p) const {
        const PerspectiveTransform& t = _transform;
        const double w = t.a13 * p.x + t.a23 * p.y + t.a33;
        return {(t.a11 * p.x + t.a21 * p.y + t.a31) / w, (t.a12 * p.x + t.a22 * p.y + t.a32) / w};
    }

    const PerspectiveTransform& transform() const { return _transform; }

private:
    PerspectiveTransform _transform;
};

}  // namespace QrScan
