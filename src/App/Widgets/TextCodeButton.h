#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>

class Text;

struct TextCodeButtonData {
    std::string text;
    std::string buttonText;
    Event<> clickEvent;
};
VONTRA_SCENE_RECORD(TextCodeButtonData, text, buttonText, clickEvent)

/// A text and a button whose click Event is handed to the selector-list button below it.
class TextCodeButton : public Component {
public:
    void Initialize(const TextCodeButtonData& data);

    Ref<Text> text;
    Ref<Text> buttonText;
    Event<> clickEvent;
    TextCodeButtonData _data;

protected:
    void Start() override { Initialize(_data); }
};
