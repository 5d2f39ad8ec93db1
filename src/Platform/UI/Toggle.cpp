/*
 * Switches toggles and holds a group to its one lit member. Clicks and both public setters go
 * through Set, which may refuse the change, then stores it and has the group put out the others.
 * The group keeps no list: each query searches the objects for toggles whose `group` points to it.
 */
#include "Platform/UI/Toggle.h"

#include "Platform/Core/Find.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/ToggleGroup.h"

void Toggle::Set(bool value, bool notify) {
    if (value == isOn)
        return;
    ToggleGroup* owner = group.get();
    // Keeps a group from going dark by its own toggle. GetFirstActiveToggle skips inactive
    // toggles, so one of those can still be turned off.
    if (!value && owner && !owner->allowSwitchOff && owner->GetFirstActiveToggle() == this)
        return;
    // Stored before the others go off, so their listeners already find this toggle on. `notify`
    // covers this toggle's event alone; the others invoke theirs either way.
    isOn = value;
    if (value && owner)
        owner->TurnOthersOff(this);
    if (notify)
        onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable && IsActiveAndEnabled())
        SetIsOn(!isOn);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> members;
    for (Toggle* toggle : FindObjectsOfType<Toggle>(true))
        if (toggle->group.get() == this)
            members.push_back(toggle);
    return members;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* toggle : Toggles())
        if (toggle->isOn && toggle->IsActiveAndEnabled())
            return toggle;
    return nullptr;
}

void ToggleGroup::TurnOthersOff(const Toggle* except) {
    for (Toggle* toggle : Toggles())
        if (toggle != except && toggle->isOn) {
            // Written directly, as Set could refuse: with A ahead of B and B just turned on, A is
            // still the first active toggle.
            toggle->isOn = false;
            toggle->onValueChanged.Invoke(false);
        }
}

// Null matches no toggle, so the last one goes off too, whatever allowSwitchOff says.
void ToggleGroup::SetAllTogglesOff() { TurnOthersOff(nullptr); }

void RegisterToggle(TypeRegistry& registry) {
    registry.Register<Toggle>("Toggle")
        .Describe("A switch: a click turns it on or off (invoking onValueChanged with the new state).")
        .Base<Selectable>()
        .Fields(VONTRA_FIELDS(isOn, group, onValueChanged))
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Property("isOn", &Toggle::GetIsOn);
}

void RegisterToggleGroup(TypeRegistry& registry) {
    registry.Register<ToggleGroup>("ToggleGroup")
        .Describe("A set of toggles of which at most one is on (exactly one, unless `allowSwitchOff`).")
        .Fields(VONTRA_FIELDS(allowSwitchOff))
        .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff)
        .Property("AnyTogglesOn", &ToggleGroup::AnyTogglesOn);
}
