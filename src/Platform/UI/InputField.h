#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"

#include <string>

/// A text input field. Typing replaces the text and invokes onValueChanged, then onEndEdit.
class InputField : public Component {
public:
    const std::string& GetText() const { return text; }
    /// Sets the text as code does: onValueChanged when it changes, no onEndEdit.
    void SetText(const std::string& value);
    /// The learner types `value` and leaves the field.
    void Type(const std::string& value);

    std::string text;
    bool interactable = true;
    /// Stars instead of characters on screen; the text itself is unchanged.
    bool isPassword = false;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
};
