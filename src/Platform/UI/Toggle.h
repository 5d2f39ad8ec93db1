#pragma once

#include "Platform/Events/Event.h"
#include "Platform/UI/Selectable.h"

class ToggleGroup;

/// A switch: a click turns it on or off (invoking onValueChanged with the new state). In a group,
/// turning one toggle on turns the group's others off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool GetIsOn() const { return isOn; }
    /// Sets the state as code does; onValueChanged when it changes. In a group that does not allow
    /// switching off, the one toggle that is on stays on.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(PointerEventData&) override;

    bool isOn = false;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

private:
    void Set(bool value, bool notify);
};
