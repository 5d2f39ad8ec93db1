/*
 * Stores a menu item's id as label text and passes button clicks on to a kept event. SetEvent does
 * the wiring: the button calls InvokeEvent, which raises _event. Initialize fills the same parts
 * but adds no click listener.
 */
#include "App/Widgets/MenuSelectorElement.h"

#include "App/Widgets/WidgetList.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

void MenuSelectorElement::Initialize(int id, const std::string& text, Color color, const Event<>& uEvent) {
    SetId(id);
    SetText(text);
    SetBackgroundColor(color);
    _event = uEvent;
}

// A label reading "12" gives 12. A missing label gives -1 as well, so -1 cannot serve as a
// distinct id.
int MenuSelectorElement::GetId() const {
    return _id ? WidgetList::ParseInt32(_id->GetText()).value_or(-1) : -1;
}

void MenuSelectorElement::SetText(const std::string& text) {
    if (_text)
        _text->SetText(text);
}

void MenuSelectorElement::SetId(int id) {
    if (_id)
        _id->SetText(std::to_string(id));
}

void MenuSelectorElement::SetEvent(const Event<>& uEvent) {
    _event = uEvent;
    // The listener is InvokeEvent and not uEvent itself, so a click raises whatever _event holds
    // at that moment. Without a button on the node, the event is kept and can still be raised
    // through InvokeEvent.
    if (Button* button = GetComponent<Button>())
        button->onClick.AddListener(this, &MenuSelectorElement::InvokeEvent);
}

void MenuSelectorElement::SetBackgroundColor(Color color) {
    if (_image)
        _image->color = color;
}

void MenuSelectorElement::InvokeEvent() { _event.Invoke(); }

void RegisterMenuSelectorElement(TypeRegistry& registry) {
    registry.Register<MenuSelectorElement>("MenuSelectorElement")
        .Describe("One item of a `MenuSelector`: its id kept as the text of a label, a caption, an image coloured by state and an Event raised by the item's button.")
        .Fields(VONTRA_FIELDS(_id, _text, _image, _event))
        .Method("SetText", &MenuSelectorElement::SetText)
        .Method("SetId", &MenuSelectorElement::SetId)
        .Property("GetId", &MenuSelectorElement::GetId);
}
