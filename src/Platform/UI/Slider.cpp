#include "Platform/UI/Slider.h"

#include "Platform/Math/Mathf.h"
#include "Platform/Serialization/TypeRegistry.h"

void Slider::SetValue(float newValue) {
    float clamped = maxValue >= minValue ? Mathf::Clamp(newValue, minValue, maxValue) : newValue;
    if (clamped == value)
        return;
    value = clamped;
    onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
    return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
}

void RegisterSlider(TypeRegistry& registry) {
    registry.Register<Slider>("Slider")
        .Fields(VONTRA_FIELDS(minValue, maxValue, value, interactable, onValueChanged))
        .Method("SetValue", &Slider::SetValue)
        .Property("value", &Slider::GetValue);
}
