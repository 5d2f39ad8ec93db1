#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <string>

class Text;

/// One digit box of a code entry.
class CodeNumberHolder : public Component {
public:
    /// Shows `text` and keeps its value (0, logged, when it is not a number).
    void SetText(const std::string& text);
    int GetNumber() const { return _savedNumber; }

    int id = 0;
    Ref<Text> codeText;

private:
    int _savedNumber = -1;
};
