#pragma once

namespace QrScan {

/// A projective transform of the plane in row-vector form: (x, y, 1) times the matrix of rows
/// (a11 a12 a13), (a21 a22 a23), (a31 a32 a33), then divided by the third component.
class PerspectiveTransform {
public:
    PerspectiveTransform() = default;
    PerspectiveTransform(double a11Value, double a12Value, double a13Value, double a21Value, double a22Value,
                         double a23Value, double a31Value, double a32Value, double a33Value)
        : a11(a11Value), a12(a12Value), a13(a13Value), a21(a21Value), a22(a22Value), a23(a23Value),
          a31(a31Value), a32(a32Value), a33(a33Value) {}

    double a11 = 1.0, a12 = 0.0, a13 = 0.0;
    double a21 = 0.0, a22 = 1.0, a23 = 0.0;
    double a31 = 0.0, a32 = 0.0, a33 = 1.0;
};

}  // namespace QrScan
