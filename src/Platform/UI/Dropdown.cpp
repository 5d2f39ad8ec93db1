/*
 * Keeps a choice among option strings, with the caption label following the selection. Both
 * setters go through Set, which stores a valid index, closes the list and redraws the caption
 * before listeners hear of the change. Editing the options redraws the caption too, but invokes no
 * event.
 */
#include "Platform/UI/Dropdown.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

void Dropdown::Set(int index, bool notify) {
    const int count = static_cast<int>(options.size());
    // With three options an index of 7 becomes 2 and -1 becomes 0; without options the value is 0.
    const int clamped = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    const bool changed = clamped != value;
    value = clamped;
    _expanded = false;
    RefreshShownValue();
    if (changed && notify)
        onValueChanged.Invoke(value);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    options.insert(options.end(), texts.begin(), texts.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // Both `value` and `options` are public, so the index is checked again here; out of range it
    // shows an empty caption.
    if (Text* caption = captionText.get())
        caption->SetText(value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value)] : "");
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (_expanded)
        Hide();
    else
        Show();
}

void RegisterDropdown(TypeRegistry& registry) {
    registry.Register<Dropdown>("Dropdown")
        .Describe("A choice among options: the caption shows the selected option's text; choosing another one invokes onValueChanged with its index.")
        .Base<Selectable>()
        .Fields(VONTRA_FIELDS(options, value, captionText, onValueChanged))
        .Method("SetValue", &Dropdown::SetValue)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide)
        .Property("value", &Dropdown::GetValue)
        .Property("IsExpanded", &Dropdown::IsExpanded);
}
