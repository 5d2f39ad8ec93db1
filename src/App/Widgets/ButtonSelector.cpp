/*
 * Builds a list of buttons from records by cloning a template under the list's parent, and
 * replaces the earlier buttons on every build. After the build, entries are reached by id:
 * colouring and lookup both search the instantiated nodes for it. Start fills the list from the
 * component's own records unless a caller has already done so.
 */
#include "App/Widgets/ButtonSelector.h"

#include "App/Widgets/ButtonSelectorElement.h"
#include "App/Widgets/WidgetList.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"

namespace {
constexpr std::string_view kElement = "ButtonSelectorElement";
}

// Null selects the component's own records. If the template gives no node, or the node has no
// element, the build ends there and keeps the entries made so far.
void ButtonSelector::Initialize(const std::vector<ButtonSelectorElementData>* data) {
    WidgetList::DestroyAll(_instantiated);
    // A copy: an entry's Event may rebuild this list while it is read.
    const std::vector<ButtonSelectorElementData> entries = data ? *data : _data;
    for (const ButtonSelectorElementData& entry : entries) {
        Node* node = WidgetList::Instantiate(_template, _listParentTransform.get(), *this);
        if (!node)
            return;
        auto* element = WidgetList::ElementOf<ButtonSelectorElement>(*node, kElement);
        if (!element)
            return;
        // The node must be in the list and the id set before SetButtonColor runs, because that
        // call finds the entry by searching this list. Done earlier, it would match nothing and
        // the button would keep the template's colours.
        _instantiated.emplace_back(node);
        element->Id = entry.id;
        element->SetText(entry.text);
        element->SetEvent(entry.onClickEvent);
        SetButtonColor(entry.id, entry.buttonColorState);
    }
}

void ButtonSelector::SetButtonColor(int id, ButtonColorState state) {
    for (ButtonSelectorElement* element : WidgetList::Elements<ButtonSelectorElement>(_instantiated, kElement)) {
        // The search goes on after a match, so entries sharing an id change together: if two
        // records have id 3 and the second is inactive, both buttons end up inactive.
        if (element->Id != id)
            continue;
        switch (state) {
        case ButtonColorState::inactive:
            element->SetBackgroundColor(2, _inactiveColor);
            if (Button* button = element->GetComponent<Button>())
                button->SetInteractable(false);
            break;
        case ButtonColorState::highlighted: element->SetBackgroundColor(1, _highlightColor); break;
        case ButtonColorState::normal: element->SetBackgroundColor(0, _normalColor); break;
        }
    }
}

ButtonSelectorElement* ButtonSelector::GetButtonById(int id) const {
    return WidgetList::FindById<ButtonSelectorElement>(_instantiated, kElement, id,
                                                       [](const ButtonSelectorElement& e) { return e.Id; });
}

void ButtonSelector::Start() {
    if (_instantiated.empty())
        Initialize(&_data);
}

void RegisterButtonSelector(TypeRegistry& registry) {
    registry.Register<ButtonSelector>("ButtonSelector")
        .Describe("A list of buttons built from records, each with its own click Event, coloured by state.")
        .Fields(VONTRA_FIELDS(_template, _normalColor, _highlightColor, _inactiveColor, _listParentTransform, _data))
        .Method("Initialize", static_cast<void (ButtonSelector::*)()>(&ButtonSelector::Initialize))
        .Method("SetButtonColor", &ButtonSelector::SetButtonColor);
}
