/*
 * Edits a line of text and tracks which field owns the keyboard. Activation claims the single slot
 * in Keyboard(), TypeKey then appends to the text, and deactivation frees the slot. The paths that
 * change the text through these methods call Refresh before onValueChanged, so listeners see
 * labels that already match.
 */
#include "Platform/UI/InputField.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

namespace {

Ref<InputField>& Keyboard() {
    static Ref<InputField> focused;
    return focused;
}

}  // namespace

InputField* InputField::Focused() { return Keyboard().get(); }

void InputField::SetTextWithoutNotify(const std::string& value) {
    // A limit of 3 turns "hello" into "hel"; a limit of 0 or less leaves the text whole.
    text = characterLimit > 0 && static_cast<int>(value.size()) > characterLimit ? value.substr(0, characterLimit) : value;
    Refresh();
}

void InputField::SetText(const std::string& value) {
    if (value == text)
        return;
    SetTextWithoutNotify(value);
    onValueChanged.Invoke(text);
}

void InputField::Type(const std::string& value) {
    if (!interactable || !IsActiveAndEnabled())
        return;
    SetText(value);
    // Invoked even when SetText found the same text and stayed silent.
    onEndEdit.Invoke(text);
}

void InputField::ActivateInputField() {
    if (!interactable || !IsActiveAndEnabled() || _focused)
        return;
    // The previous owner is closed first, so its onEndEdit comes before this field's onSelect and
    // two fields are not focused at once.
    if (InputField* other = Focused(); other && other != this)
        other->DeactivateInputField();
    _focused = true;
    Keyboard() = Ref<InputField>(this);
    onSelect.Invoke(text);
}

void InputField::DeactivateInputField() {
    if (!_focused)
        return;
    // The flag and the slot are cleared before the event, so a listener that deactivates the field
    // again returns early and onEndEdit is not repeated.
    _focused = false;
    if (Focused() == this)
        Keyboard() = {};
    onEndEdit.Invoke(text);
}

void InputField::TypeKey(const std::string& character) {
    if (!_focused || character.empty())
        return;
    // A character that does not fit is refused whole, never cut: with 4 bytes of a limit of 5
    // used, a two-byte one is dropped.
    if (characterLimit > 0 && static_cast<int>(text.size() + character.size()) > characterLimit)
        return;
    text += character;
    Refresh();
    onValueChanged.Invoke(text);
}

void InputField::Submit() {
    if (!_focused)
        return;
    onSubmit.Invoke(text);
    // If an onSubmit listener has already ended the editing, this does nothing.
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Refresh() {
    if (Text* label = textComponent.get())
        label->SetText(isPassword ? std::string(text.size(), '*') : text);
    if (Text* hint = placeholder.get())
        hint->GetNode().SetActive(text.empty());
}

void RegisterInputField(TypeRegistry& registry) {
    registry.Register<InputField>("InputField")
        .Describe("A text input field.")
        .Base<Selectable>()
        .Fields(VONTRA_FIELDS(text, isPassword, characterLimit, textComponent, placeholder, onValueChanged, onEndEdit,
                              onSubmit, onSelect))
        .Method("SetText", &InputField::SetText)
        .Method("Type", &InputField::Type)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField)
        .Method("Submit", &InputField::Submit)
        .Property("text", &InputField::GetText)
        .Property("isFocused", &InputField::isFocused);
}
