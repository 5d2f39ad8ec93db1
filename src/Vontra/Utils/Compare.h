#pragma once

namespace CorvaneDevTools {

class Compare {
public:
    /// True when a equals b, or their difference relative to |a| + |b| is below `epsilon`.
    /// When exactly one of them is zero, the difference itself must be below `epsilon`.
    static bool FloatNearlyEqual(float a, float b, float epsilon);
};

}  // namespace CorvaneDevTools
