#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <cstdint>
#include <vector>

class Button;
class ElectricSchemeSelectionElement;

/// Makes a completion button available only while every expected element of a scheme is
/// switched off. Elements outside the expected list don't matter, whatever their state.
class ElectricSchemeObservation : public Component {
public:
    /// Run after an element changed state: `completeButton` becomes interactable exactly when no
    /// expected element is active (always with no expected ids). An expected id that names no
    /// element can't be switched off by the learner: it is passed over, with a warning. Not run
    /// at start: the button's initial state is the scene's.
    void OnElementValueChange();
    /// Replaces the expected ids.
    void SetExpectedDisabledElementIds(const std::vector<std::int32_t>& ids);

    std::vector<Ref<ElectricSchemeSelectionElement>> elements;
    std::vector<std::int32_t> ExpectedDisabledElementIds;
    Ref<Button> completeButton;

private:
    /// The first live element with that id, or null.
    ElectricSchemeSelectionElement* FindElement(std::int32_t id) const;
};
