#pragma once

#include "Platform/Events/Event.h"
#include "Platform/UI/Selectable.h"

#include <string>

class Text;

/// A text input field. A tap selects it: editing starts (onSelect with the text) and the
/// on-screen keyboard opens for it; each key typed there appends one character and invokes
/// onValueChanged with the whole text; "done" invokes onSubmit; leaving the field (deactivation,
/// or a press elsewhere) ends editing with onEndEdit and closes the keyboard.
class InputField : public Selectable, public IPointerClickHandler {
public:
    const std::string& GetText() const { return text; }
    /// Sets the text as code does: onValueChanged when it changes, no onEndEdit.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    /// The learner types `value` and leaves the field.
    void Type(const std::string& value);

    /// Starts editing and opens the on-screen keyboard (nothing when not interactable or active).
    void ActivateInputField();
    /// Ends editing and closes the on-screen keyboard; the text stays.
    void DeactivateInputField();
    bool isFocused() const { return _focused; }
    /// A key of the on-screen keyboard: appends `character` (within `characterLimit`, 0: none).
    void TypeKey(const std::string& character);
    /// The keyboard's "done": onSubmit, then editing ends.
    void Submit();

    /// The field that holds the on-screen keyboard, or null when it is closed.
    static InputField* Focused();

    void OnPointerClick(PointerEventData&) override { ActivateInputField(); }

    std::string text;
    /// Stars instead of characters on screen; the text itself is unchanged.
    bool isPassword = false;
    int characterLimit = 0;
    /// The label that shows the text, and the one shown while the text is empty.
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;
    Event<std::string> onSelect;

protected:
    void Start() override { Refresh(); }
    void OnDisable() override;

private:
    void Refresh();
    bool _focused = false;
};
