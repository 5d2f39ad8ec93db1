#pragma once

#include "Platform/Core/Component.h"

#include <string>

/// A counter of at least two digits in front of a text, on the label of its node.
class TextWithValue : public Component {
public:
    void Init(const std::string& text);
    /// One more, then the label shows it.
    void UpdateText();

    int counter = 0;
    std::string m_text;

private:
    void Show();
};
