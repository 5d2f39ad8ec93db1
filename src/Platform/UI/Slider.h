#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"

/// A slider between minValue and maxValue; setting the value clamps it and invokes
/// onValueChanged when it changes.
class Slider : public Component {
public:
    float GetValue() const { return value; }
    void SetValue(float newValue);
    /// The value as a share of the range, 0–1.
    float normalizedValue() const;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool interactable = true;
    Event<float> onValueChanged;
};
