#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <string>

class InputField;

/// The bridge between an input field (and the on-screen keyboard it opens) and a handler of
/// typed characters: each change of the field's text hands the whole text to `TypeCharacter`.
class NativeKeyboardInput : public Component {
public:
    virtual void OnStartEditing(std::string input) = 0;
    virtual void TypeCharacter(std::string text) = 0;

    Ref<InputField> inputField;

protected:
    void Start() override;
    /// Ends editing (the selection stays), which closes the on-screen keyboard.
    void ForceSubmit();

private:
    void OnSubmit(std::string input);
    void OnValueChanged(std::string input);
};
