#pragma once

#include <string>

namespace QrScan {

/// A point of the bit matrix: x is the column and y the row, from the matrix's first ones.
struct Point {
    double x = 0.0;
    double y = 0.0;

    constexpr Point() = default;
    constexpr Point(double xValue, double yValue) : x(xValue), y(yValue) {}

    static double Distance(Point a, Point b);
    /// "x: " + x + ", y: " + y, with the shortest text that reads back to each value.
    std::string ToString() const;

    constexpr bool operator==(const Point&) const = default;
};

}  // namespace QrScan
