/*
 * Keeps one check box's ticked state, tick mark, caption and background, and raises an Event
 * whenever the state is set. That Event is the element's own until Initialize shares one held by
 * an owner such as a list; SetEvent goes back to the element's own. Clicks pass through
 * TriggerCheckbox to SetFilled, where the state is written and the Event raised.
 */
#include "App/Widgets/CheckboxElement.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

void CheckboxElement::Initialize(int id, const std::string& text, bool isFilled, bool backgroundVisibility,
                                 Color backgroundColor, const Event<>& uEvent, Object& eventOwner) {
    Id = id;
    SetText(text);
    SetFilled(isFilled);  // heard by the template's listeners, not yet the list's
    // Shared only after SetFilled, so building a list of five boxes doesn't raise the list's Event
    // five times while boxes are still missing.
    _sharedEvent = &uEvent;
    _sharedEventOwner = Ref<Object>(&eventOwner);
    SetBackgroundVisibility(backgroundVisibility);
    SetBackgroundColor(backgroundColor);
    // Any button found on the node or below it toggles the box, so the box and its caption can
    // have separate buttons.
    for (Button* button : GetNode().GetComponentsInChildren<Button>())
        button->onClick.AddListener(this, &CheckboxElement::TriggerCheckbox);
}

void CheckboxElement::SetEvent(const Event<>& uEvent) {
    OnValueChange = uEvent;
    _sharedEvent = nullptr;
    _sharedEventOwner = nullptr;
}

const Event<>& CheckboxElement::RaisedEvent() const {
    // The pointer leads into the owner, so it is followed only while the owner's reference still
    // holds; otherwise the element's own Event is raised.
    return _sharedEvent && _sharedEventOwner ? *_sharedEvent : OnValueChange;
}

void CheckboxElement::SetBackgroundColor(Color color) {
    if (background)
        background->color = color;
}

Color CheckboxElement::GetBackgroundColor() const { return background ? background->color : Color::clear(); }

void CheckboxElement::SetText(const std::string& text) {
    if (_text)
        _text->SetText(text);
}

void CheckboxElement::SetFilled(bool state) {
    // The state and the tick mark are updated before the Event goes out, so listeners read the new
    // value. The Event is raised even when the state stays the same.
    IsChecked = state;
    if (_fillObject)
        _fillObject->SetActive(state);
    RaisedEvent().Invoke();
}

// Reads the tick mark's own active flag instead of IsChecked. SetFilled writes both, so change the
// mark only through it to keep them in step.
void CheckboxElement::TriggerCheckbox() { SetFilled(!(_fillObject && _fillObject->ActiveSelf())); }

void CheckboxElement::SetBackgroundVisibility(bool visibility) {
    if (background)
        background->SetEnabled(visibility);
    // Showing the background turns the caption white; hiding it leaves the caption's colour alone.
    if (visibility && _text)
        _text->color = Color::white();
}

void RegisterCheckboxElement(TypeRegistry& registry) {
    registry.Register<CheckboxElement>("CheckboxElement")
        .Describe("One check box of a `CheckboxList`: a caption, a tick mark shown when ticked, a background coloured by correctness, and the list's Event raised after every change.")
        .Fields(VONTRA_FIELDS(Id, IsChecked, _text, _fillObject, background, OnValueChange))
        .Method("SetFilled", &CheckboxElement::SetFilled)
        .Method("SetText", &CheckboxElement::SetText)
        .Method("TriggerCheckbox", &CheckboxElement::TriggerCheckbox);
}
