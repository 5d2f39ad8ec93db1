/*
 * Works out a button's availability afresh from the whole list of expected ids each time it is
 * told that an element changed. Each id is looked up among `elements`, and the first one found
 * active settles the result. Nothing here listens to the elements: `OnElementValueChange` has to
 * be called from outside, for which it is registered by name.
 */
#include "App/Scenarios/Electrical/ElectricSchemeObservation.h"

#include "App/Scenarios/Electrical/ElectricSchemeSelectionElement.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Vontra/Logging/ALogger.h"

#include <string>

ElectricSchemeSelectionElement* ElectricSchemeObservation::FindElement(std::int32_t id) const {
    for (const Ref<ElectricSchemeSelectionElement>& element : elements)
        if (element && element->Id == id)
            return element.get();
    return nullptr;
}

void ElectricSchemeObservation::OnElementValueChange() {
    bool anyExpectedActive = false;
    for (std::int32_t id : ExpectedDisabledElementIds) {
        ElectricSchemeSelectionElement* element = FindElement(id);
        if (!element) {
            ALogger::Scenario.LogWarning("No scheme element with the expected id " + std::to_string(id) + " in " +
                                             GetNode().GetName(),
                                         this, true);
            continue;
        }
        // One active element is enough to hold the button back, so the ids after it are neither
        // looked up nor warned about.
        if (element->IsActive) {
            anyExpectedActive = true;
            break;
        }
    }
    if (Button* button = completeButton.get())
        button->SetInteractable(!anyExpectedActive);
}

// Only stores the list: the button keeps its state until the next `OnElementValueChange`.
void ElectricSchemeObservation::SetExpectedDisabledElementIds(const std::vector<std::int32_t>& ids) {
    ExpectedDisabledElementIds = ids;
}

void RegisterElectricSchemeObservation(TypeRegistry& registry) {
    registry.Register<ElectricSchemeObservation>("ElectricSchemeObservation")
        .Describe("Makes a completion button available only while every expected element of a scheme is switched off.")
        .Fields(VONTRA_FIELDS(elements, ExpectedDisabledElementIds, completeButton))
        .Method("OnElementValueChange", &ElectricSchemeObservation::OnElementValueChange);
}
