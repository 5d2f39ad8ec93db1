#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <string>

class Text;

/// One text input field of an `InputFieldList`: an id, a placeholder and what the learner typed.
class InputFieldListElement : public Component {
public:
    /// Placeholder := text, id := id.
    void Initialize(int id, const std::string& text);
    void SetPlaceholderText(const std::string& text);
    std::string GetText() const;
    int GetId() const { return _id; }
    void SetId(int id) { _id = id; }

    int _id = 0;
    Ref<Text> _placeholderText;
    Ref<Text> _text;
};
