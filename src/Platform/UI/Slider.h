#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/EnumNames.h"

class RectTransform;

/// Which way a slider's value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
VONTRA_ENUM_NAMES(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

/// A slider between minValue and maxValue; setting the value clamps it and invokes
/// onValueChanged when it changes. The slider lays out its fill and handle (elements inside its
/// rectangle, usually with an image each) along its direction: the fill's anchors span the share
/// of the range from the start to the value, the handle's meet at the value, both across the
/// whole rectangle. It does so when enabled, when the value is set and at each Update.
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
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

protected:
    void OnEnable() override { UpdateVisuals(); }
    void Update() override { UpdateVisuals(); }

private:
    /// Places the fill and the handle at the value.
    void UpdateVisuals();
};
