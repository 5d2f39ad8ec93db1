/*
 * Changes the state of buttons, input fields and sliders and tells listeners through their events.
 * Clicking and typing first check that the widget is interactable and active, while the plain
 * setters skip that check and fire only when the stored value changes. The registration functions
 * expose the widgets' fields, methods and properties to the type registry by name.
 */
#include "Platform/Core/Node.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled())
        return;
    onClick.Invoke();
}

void InputField::SetText(const std::string& value) {
    if (value == text)
        return;
    text = value;
    onValueChanged.Invoke(text);
}

void InputField::Type(const std::string& value) {
    if (!interactable || !IsActiveAndEnabled())
        return;
    SetText(value);
    // Fires even when SetText found the text unchanged, so the end of an edit is still reported.
    onEndEdit.Invoke(text);
}

void Slider::SetValue(float newValue) {
    // An inverted range, such as 5 to 1, leaves the value unclamped.
    float clamped = maxValue >= minValue ? Mathf::Clamp(newValue, minValue, maxValue) : newValue;
    if (clamped == value)
        return;
    value = clamped;
    onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
    // An empty or inverted range gives 0 and avoids dividing by zero; 3 in a range of 2 to 6 gives
    // 0.25.
    return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
}

void RegisterText(TypeRegistry& registry) {
    registry.Register<Text>("Text")
        .Fields(VONTRA_FIELDS(text, color, fontSize))
        .Method("SetText", &Text::SetText)
        .Property("text", &Text::GetText);
}

void RegisterButton(TypeRegistry& registry) {
    registry.Register<Button>("Button")
        .Fields(VONTRA_FIELDS(interactable, onClick))
        .Method("Click", &Button::Click)
        .Method("SetInteractable", &Button::SetInteractable)
        .Property("interactable", &Button::IsInteractable);
}

void RegisterInputField(TypeRegistry& registry) {
    registry.Register<InputField>("InputField")
        .Fields(VONTRA_FIELDS(text, interactable, isPassword, onValueChanged, onEndEdit))
        .Method("SetText", &InputField::SetText)
        .Method("Type", &InputField::Type)
        .Property("text", &InputField::GetText);
}

void RegisterSlider(TypeRegistry& registry) {
    registry.Register<Slider>("Slider")
        .Fields(VONTRA_FIELDS(minValue, maxValue, value, interactable, onValueChanged))
        .Method("SetValue", &Slider::SetValue)
        .Property("value", &Slider::GetValue);
}
