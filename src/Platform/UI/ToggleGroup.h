#pragma once

#include "Platform/Core/Component.h"

#include <vector>

class Toggle;

/// A set of toggles of which at most one is on (exactly one, unless `allowSwitchOff`). Its
/// toggles are those whose `group` names it.
class ToggleGroup : public Component {
public:
    /// The group's toggles, in scene order (inactive ones included).
    std::vector<Toggle*> Toggles() const;
    /// The first toggle of the group that is on and active, or null.
    Toggle* GetFirstActiveToggle() const;
    bool AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }
    /// Turns every toggle of the group off but `except`.
    void TurnOthersOff(const Toggle* except);
    void SetAllTogglesOff();

    bool allowSwitchOff = false;
};
