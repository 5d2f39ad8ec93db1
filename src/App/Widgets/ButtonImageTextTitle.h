/*
 * Declares a card component and the record that describes its contents. Start passes the stored
 * `_data` to Initialize, so contents supplied by code have to be set after Start or they are
 * replaced.
 */
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"
#include "Platform/Serialization/ValueCodec.h"
#include "Platform/UI/Sprite.h"

#include <memory>
#include <string>

class Button;
class Image;
class Sprite;
class Text;

struct ButtonImageTextTitleData {
    std::shared_ptr<Sprite> sprite;
    std::string text;
    std::string formationText;
    std::string moduleText;
    std::string buttonText;
    Color buttonColor = Color::white();
    Event<> onClick;
};
VONTRA_SCENE_RECORD(ButtonImageTextTitleData, sprite, text, formationText, moduleText, buttonText, buttonColor, onClick)

/// A card: a picture, a text, a training text, a module text and a coloured button.
class ButtonImageTextTitle : public Component {
public:
    // Leaves `_data` as it is: the given contents go to the widgets and `_uEvent` only.
    void Initialize(const ButtonImageTextTitleData& data);

    Ref<Image> _image;
    Ref<Text> _text;
    Ref<Text> _formationText;
    Ref<Text> _moduleText;
    Ref<Button> _button;
    Event<> _uEvent;
    ButtonImageTextTitleData _data;

protected:
    void Start() override { Initialize(_data); }

private:
    // Reads `_uEvent` at the moment of the click, so a later Initialize changes what the button
    // does.
    void OnClick() { _uEvent.Invoke(); }
};
