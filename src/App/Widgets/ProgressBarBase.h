#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"

namespace Gaugelet {

/// A value between a minimum and a maximum (not clamped to them) with a change notification.
/// Moving an end past the value brings the value along.
class ProgressBarBase : public Component {
public:
    float GetMinValue() const { return minValue; }
    void SetMinValue(float value);
    float GetMaxValue() const { return maxValue; }
    void SetMaxValue(float value);
    float GetValue() const { return value; }
    void SetValue(float v) { SetValueCore(v); }
    Event<float>& OnValueChanged() { return onValueChanged; }
    void SetValueWithoutNotify(float v);
    void ForceNotify() { SetValueCore(value); }

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    Event<float> onValueChanged;

protected:
    /// 0 when the ends are equal, else the value's share of the range, clamped to 0–1.
    float GetNormalizedValue() const;
    virtual void OnValueChangingCore(float& v) { (void)v; }
    virtual void OnValueChangedCore(float v) { (void)v; }

private:
    void SetValueCore(float v);
    void Store(float& v);
};

}  // namespace Gaugelet
