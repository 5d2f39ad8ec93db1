/*
 * Builds one check box per record from a template and gives them all the list's single Event, with
 * the list as its owner. Other code then reads the boxes' state through GetCheckboxElements.
 */
#include "App/Widgets/CheckboxList.h"

#include "App/Widgets/CheckboxElement.h"
#include "App/Widgets/WidgetList.h"
#include "Platform/Serialization/TypeRegistry.h"

namespace {
constexpr std::string_view kElement = "CheckboxElement";
}

void CheckboxList::Initialize(const std::vector<CheckboxListData>* data) {
    // Existing boxes are kept, with the user's ticks, so several callers may ask for the build. A
    // build that made no box leaves the way open for a later call.
    if (!_instantiated.empty())
        return;
    const std::vector<CheckboxListData> entries = data ? *data : _data;
    for (const CheckboxListData& entry : entries) {
        Node* node = WidgetList::Instantiate(_template, _listParentTransform.get(), *this);
        if (!node)
            return;
        auto* element = WidgetList::ElementOf<CheckboxElement>(*node, kElement);
        if (!element)
            return;
        _instantiated.emplace_back(node);
        // Boxes that start ticked get the list's background colour and the others black, before
        // any answer is judged.
        element->Initialize(entry.id, entry.text, entry.isChecked, showBackground,
                            entry.isChecked ? backgroundColor : Color::black(), OnValueChange, *this);
    }
}

std::vector<CheckboxElement*> CheckboxList::GetCheckboxElements() const {
    return WidgetList::Elements<CheckboxElement>(_instantiated, kElement);
}

void RegisterCheckboxList(TypeRegistry& registry) {
    registry.Register<CheckboxList>("CheckboxList")
        .Describe("Check boxes built once from records, all raising the list's one Event.")
        .Fields(VONTRA_FIELDS(_template, _listParentTransform, showBackground, backgroundColor, _data, OnValueChange));
}
