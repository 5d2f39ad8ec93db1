#include "App/Widgets/ProgressBarBase.h"

#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>

namespace Gaugelet {

// The new end is stored first so that the hooks see it. With value 0.2, a minimum of 0.5 raises
// the value to 0.5 and notifies; a minimum of 0.1 leaves it alone.
void ProgressBarBase::SetMinValue(float v) {
    minValue = v;
    if (v > value)
        SetValueCore(v);
}

void ProgressBarBase::SetMaxValue(float v) {
    maxValue = v;
    if (v < value)
        SetValueCore(v);
}

float ProgressBarBase::GetNormalizedValue() const {
    // Equal ends would divide by zero below. For 10 to 20, a value of 15 gives 0.5 and 25 is
    // clamped to 1.
    if (minValue == maxValue)
        return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// By reference, so a hook may change the value: if it turns 0.37 into 0.4, then 0.4 is stored and
// `SetValueCore` sends 0.4 to the listeners.
void ProgressBarBase::Store(float& v) {
    OnValueChangingCore(v);
    value = v;
    OnValueChangedCore(v);
}

void ProgressBarBase::SetValueCore(float v) {
    Store(v);
    onValueChanged.Invoke(v);
}

void ProgressBarBase::SetValueWithoutNotify(float v) { Store(v); }

}  // namespace Gaugelet

void RegisterProgressBarBase(TypeRegistry& registry) {
    using Gaugelet::ProgressBarBase;
    registry.Register<ProgressBarBase>("ProgressBarBase", "Gaugelet.ProgressBarBase")
        .Describe("A value between a minimum and a maximum (not clamped to them) with a change notification.")
        .Fields(VONTRA_FIELDS(minValue, maxValue, value, onValueChanged))
        .Method("SetValue", &ProgressBarBase::SetValue)
        .Method("SetMinValue", &ProgressBarBase::SetMinValue)
        .Method("SetMaxValue", &ProgressBarBase::SetMaxValue)
        .Method("SetValueWithoutNotify", &ProgressBarBase::SetValueWithoutNotify)
        .Method("ForceNotify", &ProgressBarBase::ForceNotify)
        .Property("Value", &ProgressBarBase::GetValue)
        .Property("MinValue", &ProgressBarBase::GetMinValue)
        .Property("MaxValue", &ProgressBarBase::GetMaxValue);
}
