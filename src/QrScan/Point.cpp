/*
 * Computes straight-line distance from squared coordinate differences, so argument order does not
 * matter, and joins both coordinates into one text.
 */
#include "QrScan/Point.h"

#include "Platform/Services/NumberFormat.h"

#include <cmath>

namespace QrScan {

double Point::Distance(Point a, Point b) {
    double dx = a.x - b.x;
    double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

std::string Point::ToString() const {
    return "x: " + NumberFormat::General(x) + ", y: " + NumberFormat::General(y);
}

}  // namespace QrScan
