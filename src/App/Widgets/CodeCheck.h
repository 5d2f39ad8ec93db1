#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"

class CodeInputField;

/// Judges a code entry: `Check` raises `onRightCode` when the typed code is the expected one,
/// else `onWrongCode`.
class CodeCheck : public Component {
public:
    void Check();

    Ref<CodeInputField> codeInputField;
    int expectedCode = 0;
    Event<> onRightCode;
    Event<> onWrongCode;
};
