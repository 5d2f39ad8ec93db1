#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>

class InputFieldList;
class Text;

struct TextListInputFieldButtonData {
    std::string text;
    std::string buttonText;
    Event<> clickEvent;
};
VONTRA_SCENE_RECORD(TextListInputFieldButtonData, text, buttonText, clickEvent)

/// A text, a list of input fields and a button that raises the record's click Event.
class TextListInputFieldButton : public Component {
public:
    void Initialize(const TextListInputFieldButtonData& data);
    void InvokeEvent() { _clickEvent.Invoke(); }

    Ref<Text> text;
    Ref<Text> buttonText;
    Ref<InputFieldList> inputFieldList;
    Event<> _clickEvent;
    TextListInputFieldButtonData _data;

protected:
    void Start() override { Initialize(_data); }
};
