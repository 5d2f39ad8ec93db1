/*
 * Builds menu items from records and recolours them by id. Each record's node goes into
 * _instantiated, which the colour change and the id lookup both search, so neither has an item to
 * find before Initialize has run.
 */
#include "App/Widgets/MenuSelector.h"

#include "App/Widgets/MenuSelectorElement.h"
#include "App/Widgets/WidgetList.h"
#include "Platform/Serialization/TypeRegistry.h"

namespace {
constexpr std::string_view kElement = "MenuSelectorElement";
}

void MenuSelector::Initialize(const std::vector<MenuSelectorElementData>* data) {
    // Once an item exists, later calls do nothing, even with other data. A caller that builds the
    // menu before Start therefore keeps its records, as Start's own call with Data returns here.
    if (!_instantiated.empty())
        return;
    const std::vector<MenuSelectorElementData> entries = data ? *data : Data;
    for (const MenuSelectorElementData& entry : entries) {
        Node* node = WidgetList::Instantiate(_template, _listParentTransform.get(), *this);
        if (!node)
            return;
        auto* element = WidgetList::ElementOf<MenuSelectorElement>(*node, kElement);
        if (!element)
            return;
        _instantiated.emplace_back(node);
        element->SetId(entry.id);
        element->SetText(entry.text);
        // Without live listeners the element keeps the _event it came with, and no click listener
        // is added here.
        if (entry.onClickEvent.HasLiveListeners())
            element->SetEvent(entry.onClickEvent);
        // Must follow both SetId and the entry in _instantiated, because the item is looked up by
        // its id.
        SetButtonColor(entry.id, entry.buttonColorState);
    }
}

void MenuSelector::SetButtonColor(int id, ButtonColorState state) {
    // Goes through the whole list without stopping at a match, so items sharing an id share a
    // colour: if id 3 comes first as highlighted and then as inactive, both end up inactive.
    for (MenuSelectorElement* element : WidgetList::Elements<MenuSelectorElement>(_instantiated, kElement)) {
        if (element->GetId() != id)
            continue;
        switch (state) {
        case ButtonColorState::inactive: element->SetBackgroundColor(_inactiveColor); break;
        case ButtonColorState::highlighted: element->SetBackgroundColor(_highlightColor); break;
        case ButtonColorState::normal: element->SetBackgroundColor(Color::black()); break;
        }
    }
}

MenuSelectorElement* MenuSelector::GetMenuById(int id) const {
    return WidgetList::FindById<MenuSelectorElement>(_instantiated, kElement, id,
                                                     [](const MenuSelectorElement& e) { return e.GetId(); });
}

void RegisterMenuSelector(TypeRegistry& registry) {
    registry.Register<MenuSelector>("MenuSelector")
        .Describe("A menu built once from records; each item colours one image by its state (black when normal).")
        .Fields(VONTRA_FIELDS(_template, _highlightColor, _inactiveColor, _listParentTransform, Data))
        .Method("Initialize", static_cast<void (MenuSelector::*)()>(&MenuSelector::Initialize))
        .Method("SetButtonColor", &MenuSelector::SetButtonColor);
}
