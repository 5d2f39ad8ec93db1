/*
 * Keeps an input field's id beside its placeholder and typed text. The id is a plain member, so it
 * works even when neither label is set.
 */
#include "App/Widgets/InputFieldListElement.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

void InputFieldListElement::Initialize(int id, const std::string& text) {
    SetPlaceholderText(text);
    _id = id;
}

void InputFieldListElement::SetPlaceholderText(const std::string& text) {
    if (_placeholderText)
        _placeholderText->SetText(text);
}

// An unset _text gives the same empty string as a field with nothing typed, so callers cannot tell
// the two apart.
std::string InputFieldListElement::GetText() const { return _text ? _text->GetText() : std::string(); }

void RegisterInputFieldListElement(TypeRegistry& registry) {
    registry.Register<InputFieldListElement>("InputFieldListElement")
        .Describe("One text input field of an `InputFieldList`: an id, a placeholder and what the learner typed.")
        .Fields(VONTRA_FIELDS(_id, _placeholderText, _text))
        .Property("GetText", &InputFieldListElement::GetText)
        .Property("GetId", &InputFieldListElement::GetId);
}
