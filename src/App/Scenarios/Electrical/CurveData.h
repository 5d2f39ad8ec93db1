#pragma once

#include "Platform/Core/Component.h"

#include <cstdint>

/// The facts of one voltage curve, on the node of the curve's UI line renderer.
class CurveData : public Component {
public:
    /// Machine number, matched against the machine choices.
    std::int32_t Id = -1;
    /// False for the faulty curve.
    bool IsCorrect = true;
    /// In the unit of the voltage choices.
    float LowestVoltage = -1.0f;
};
