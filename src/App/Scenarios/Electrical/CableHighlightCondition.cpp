#include "App/Scenarios/Electrical/CableHighlightCondition.h"

#include "App/Scenarios/Electrical/ElectricSchemeSelectionElement.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>

void CableHighlightCondition::Start() {
    for (const Ref<ElectricSchemeSelectionElement>& element : p_elements)
        if (element)
            element->OnInvert.AddListener(this, &CableHighlightCondition::RefreshState);
}

void CableHighlightCondition::RefreshState() {
    const bool allActive = std::all_of(p_elements.begin(), p_elements.end(),
                                       [](const Ref<ElectricSchemeSelectionElement>& element) {
                                           // The null test comes first so that a destroyed element
                                           // reads as off instead of being dereferenced.
                                           return element && element->IsActive;
                                       });
    GetNode().SetActive(allActive);
}

void RegisterCableHighlightCondition(TypeRegistry& registry) {
    registry.Register<CableHighlightCondition>("CableHighlightCondition")
        .Describe("Shows its own node exactly while every element of its group is switched on (an empty group counts as all on; a destroyed element is off).")
        .Fields(VONTRA_FIELDS(p_elements))
        .Method("RefreshState", &CableHighlightCondition::RefreshState);
}
