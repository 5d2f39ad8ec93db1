/*
 * Keeps a value within its range and shows it through the anchors of the fill and the handle.
 * SetValue stores the value, lays out both elements and only then tells the listeners, so they see
 * the new state.
 */
#include "Platform/UI/Slider.h"

#include "Platform/Math/Mathf.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/RectTransform.h"

void Slider::SetValue(float newValue) {
    // A range with its ends swapped leaves the value unclamped.
    float clamped = maxValue >= minValue ? Mathf::Clamp(newValue, minValue, maxValue) : newValue;
    // This also ends the recursion when a listener sets the same value again.
    if (clamped == value)
        return;
    value = clamped;
    UpdateVisuals();
    onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
    // An empty or swapped range gives 0 rather than a division by zero.
    return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::UpdateVisuals() {
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float share = Mathf::Clamp01(normalizedValue());
    // Along the slider's axis: where the fill starts and ends, and where the handle stands.
    const float start = reversed ? 1.0f - share : 0.0f;
    // At 3 in a range of 0 to 10, the fill spans 0 to 0.3 with the handle at 0.3; reversed, it
    // spans 0.7 to 1 with the handle at 0.7.
    const float end = reversed ? 1.0f : share;
    const float at = reversed ? 1.0f - share : share;
    auto place = [vertical](RectTransform& rect, float from, float to) {
        if (vertical) {
            rect.anchorMin = {0.0f, from};
            rect.anchorMax = {1.0f, to};
        } else {
            rect.anchorMin = {from, 0.0f};
            rect.anchorMax = {to, 1.0f};
        }
    };
    if (fillRect)
        place(*fillRect, start, end);
    if (handleRect)
        place(*handleRect, at, at);
}

void RegisterSlider(TypeRegistry& registry) {
    registry.Register<Slider>("Slider")
        .Describe("A slider between minValue and maxValue; setting the value clamps it and invokes onValueChanged when it changes.")
        .Fields(VONTRA_FIELDS(minValue, maxValue, value, interactable, direction, fillRect, handleRect, onValueChanged))
        .Method("SetValue", &Slider::SetValue)
        .Property("value", &Slider::GetValue);
}
