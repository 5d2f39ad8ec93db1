/*
 * Connects an input field's events to the handlers a subclass must supply: selecting the field
 * calls OnStartEditing, and a change to non-empty text calls TypeCharacter. The wiring is done in
 * Start, so inputField must be set by then, and a subclass that overrides Start has to call this
 * one.
 */
#include "App/Widgets/NativeKeyboardInput.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/InputField.h"

void NativeKeyboardInput::Start() {
    InputField* field = inputField.get();
    if (!field)
        return;
    field->onSubmit.AddListener(this, &NativeKeyboardInput::OnSubmit);
    field->onValueChanged.AddListener(this, &NativeKeyboardInput::OnValueChanged);
    field->onSelect.AddListener(this, &NativeKeyboardInput::OnStartEditing);
}

void NativeKeyboardInput::OnSubmit(std::string) {}

void NativeKeyboardInput::OnValueChanged(std::string input) {
    // Clearing the field is not passed on as typing.
    if (!input.empty())
        TypeCharacter(std::move(input));
}

void NativeKeyboardInput::ForceSubmit() {
    if (inputField)
        inputField->DeactivateInputField();
}

void RegisterNativeKeyboardInput(TypeRegistry& registry) {
    registry.Register<NativeKeyboardInput>("NativeKeyboardInput")
        .Describe("The bridge between an input field (and the on-screen keyboard it opens) and a handler of typed characters: each change of the field's text hands the whole text to `TypeCharacter`.")
        .Fields(VONTRA_FIELDS(inputField));
}
