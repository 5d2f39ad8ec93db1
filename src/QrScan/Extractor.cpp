/*
 * Resamples a slanted symbol into an upright grid, reading one pixel per module. Extract joins two
 * projective maps that meet in the unit square: the fixed pattern centres go to its corners, and
 * the corners go to the located centres. Both lists keep the order top-left, top-right, alignment,
 * bottom-left; changing one alone would twist the grid.
 */
#include "QrScan/Extractor.h"

#include "Platform/Qr/BitMatrix.h"
#include "QrScan/PixelIndex.h"

namespace QrScan {

void Extractor::Extract(const BitMatrix& image, const QRLocation& location, BitMatrix& outMatrix,
                        MappingFunction& outMappingFunction) const {
    const int d = location.dimension;
    // For d = 21 the three coordinates are 3.5, 17.5 and 14.5.
    const double near = 3.5;
    const double far = static_cast<float>(d) - 3.5f;
    const double alignment = static_cast<float>(d) - 6.5f;
    const PerspectiveTransform toSquare =
        QuadrilateralToSquare({near, near}, {far, near}, {alignment, alignment}, {near, far});
    const PerspectiveTransform toPicture = SquareToQuadrilateral(location.topLeft, location.topRight,
                                                                 location.alignmentPattern, location.bottomLeft);
    const MappingFunction mapping(Times(toPicture, toSquare));

    // Built apart from the outputs, so a read that throws leaves both of them unchanged.
    BitMatrix grid(d, d);
    for (int j = 0; j < d; ++j)
        for (int i = 0; i < d; ++i) {
            // The half step samples a module at its middle, not on the border with its neighbour.
            const Point pixel = mapping({static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f});
            grid.set(i, j, image.get(PixelIndex(pixel.x), PixelIndex(pixel.y)));
        }
    outMatrix = std::move(grid);
    outMappingFunction = mapping;
}

PerspectiveTransform Extractor::SquareToQuadrilateral(Point p1, Point p2, Point p3, Point p4) {
    const double dx3 = p1.x - p2.x + p3.x - p4.x;
    const double dy3 = p1.y - p2.y + p3.y - p4.y;
    // A parallelogram needs no perspective: the third column is (0, 0, 1) and nothing is divided
    // by den.
    if (dx3 == 0.0 && dy3 == 0.0)
        return {p2.x - p1.x, p2.y - p1.y, 0.0, p3.x - p2.x, p3.y - p2.y, 0.0, p1.x, p1.y, 1.0};

    const double dx1 = p2.x - p3.x;
    const double dx2 = p4.x - p3.x;
    const double dy1 = p2.y - p3.y;
    const double dy2 = p4.y - p3.y;
    // Twice the signed area of the triangle p2 p3 p4; with the three on one line it is zero and
    // the coefficients below are not finite.
    const double den = dx1 * dy2 - dx2 * dy1;
    const double a13 = (dx3 * dy2 - dx2 * dy3) / den;
    const double a23 = (dx1 * dy3 - dx3 * dy1) / den;
    return {p2.x - p1.x + a13 * p2.x, p2.y - p1.y + a13 * p2.y, a13,
            p4.x - p1.x + a23 * p4.x, p4.y - p1.y + a23 * p4.y, a23,
            p1.x,                     p1.y,                     1.0};
}

PerspectiveTransform Extractor::QuadrilateralToSquare(Point p1, Point p2, Point p3, Point p4) {
    const PerspectiveTransform t = SquareToQuadrilateral(p1, p2, p3, p4);
    // The adjugate, not divided by the determinant: a common factor cancels when a point is
    // divided by its third component.
    return {t.a22 * t.a33 - t.a23 * t.a32, t.a13 * t.a32 - t.a12 * t.a33, t.a12 * t.a23 - t.a13 * t.a22,
            t.a23 * t.a31 - t.a21 * t.a33, t.a11 * t.a33 - t.a13 * t.a31, t.a13 * t.a21 - t.a11 * t.a23,
            t.a21 * t.a32 - t.a22 * t.a31, t.a12 * t.a31 - t.a11 * t.a32, t.a11 * t.a22 - t.a12 * t.a21};
}

PerspectiveTransform Extractor::Times(const PerspectiveTransform& a, const PerspectiveTransform& b) {
    // The matrix product b·a in the row-vector form.
    return {b.a11 * a.a11 + b.a12 * a.a21 + b.a13 * a.a31,
            b.a11 * a.a12 + b.a12 * a.a22 + b.a13 * a.a32,
            b.a11 * a.a13 + b.a12 * a.a23 + b.a13 * a.a33,
            b.a21 * a.a11 + b.a22 * a.a21 + b.a23 * a.a31,
            b.a21 * a.a12 + b.a22 * a.a22 + b.a23 * a.a32,
            b.a21 * a.a13 + b.a22 * a.a23 + b.a23 * a.a33,
            b.a31 * a.a11 + b.a32 * a.a21 + b.a33 * a.a31,
            b.a31 * a.a12 + b.a32 * a.a22 + b.a33 * a.a32,
            b.a31 * a.a13 + b.a32 * a.a23 + b.a33 * a.a33};
}

}  // namespace QrScan
