/*
 * Marks the soiled objects of one family and names that family on a label. Stepping and the start
 * both go through `SetCurrentFilter`, which stores the family, writes the label and repaints the
 * objects, so the three stay in step. Disabling repaints without a family but leaves the stored
 * one and the label alone.
 */
#include "App/Scenarios/Sorting/FilterSelector.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

#include <optional>

namespace {

/// Every soiled object of the loaded scenes shows its highlight look when it is of the family,
/// its normal look otherwise (everywhere without a family).
void ShowFamilly(std::optional<SouilledObject::Familly> familly) {
    // The objects are searched for at each call, so one loaded later takes its look at the next
    // change of filter.
    for (SouilledObject* object : FindObjectsOfType<SouilledObject>(true))
        object->SetFilterHighlighted(familly && object->GetFamilly1() == *familly);
}

}  // namespace

void FilterSelector::SetCurrentFilter(SouilledObject::Familly filter) {
    _currentFilter = filter;
    if (Text* label = GetNode().GetComponentInChildren<Text>(true))
        label->SetText(SouilledObject::FamillyName(filter));
    ShowFamilly(filter);
}

void FilterSelector::IncrementValue(int incr) {
    const long long next = static_cast<long long>(_currentFilter) + incr;  // no overflow at the int limits
    const long long last = SouilledObject::kFamillyCount - 1;
    // If there were four families, `last` would be 3: from index 1, a step of 5 gives 6 and is
    // held at 3, and a step of -4 gives -3 and is held at 0.
    SetCurrentFilter(static_cast<SouilledObject::Familly>(next < 0 ? 0 : next > last ? last : next));
}

void FilterSelector::Start() { SetCurrentFilter(_currentFilter); }

void FilterSelector::OnDisable() { ShowFamilly(std::nullopt); }

void RegisterFilterSelector(TypeRegistry& registry) {
    registry.Register<FilterSelector>("FilterSelector")
        .Describe("The family filter: the objects of the current family show their highlight look, the others their normal look, and the control's text label names the family.")
        .Fields(VONTRA_FIELDS(_currentFilter))
        .Method("IncrementValue", &FilterSelector::IncrementValue)
        .Method("SetCurrentFilter", &FilterSelector::SetCurrentFilter)
        .Property("CurrentFilter", &FilterSelector::GetCurrentFilter);
}
