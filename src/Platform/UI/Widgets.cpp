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
    onEndEdit.Invoke(text);
}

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

void RegisterUiTypes(TypeRegistry& registry) {
    registry.Register<Text>("Text")
        .Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Method("SetText", &Text::SetText)
        .Property("text", &Text::GetText);
    registry.Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Method("Click", &Button::Click)
        .Method("SetInteractable", &Button::SetInteractable)
        .Property("interactable", &Button::IsInteractable);
    registry.Register<InputField>("InputField")
        .Field("text", &InputField::text)
        .Field("interactable", &InputField::interactable)
        .Field("isPassword", &InputField::isPassword)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Method("SetText", &InputField::SetText)
        .Method("Type", &InputField::Type)
        .Property("text", &InputField::GetText);
    registry.Register<Slider>("Slider")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("interactable", &Slider::interactable)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue)
        .Property("value", &Slider::GetValue);
}
