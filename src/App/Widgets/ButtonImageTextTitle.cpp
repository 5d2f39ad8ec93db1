/*
 * Fills a card from one record: picture, texts and button look first, then the click. The record's
 * Event is stored on the component, and the button is bound to the component's own listener
 * instead of to that Event.
 */
#include "App/Widgets/ButtonImageTextTitle.h"

#include "App/Widgets/TextButton.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Sprite.h"
#include "Platform/UI/Text.h"

void ButtonImageTextTitle::Initialize(const ButtonImageTextTitleData& data) {
    if (_image) {
        // Overwrites whatever tint the image had, so a colour set earlier doesn't carry over to
        // the new sprite.
        _image->color = Color::white();
        _image->SetSprite(data.sprite);
    }
    if (_text)
        _text->SetText(data.text);
    WidgetButton::Dress(_button.get(), data.buttonText, data.buttonColor);
    if (_formationText)
        _formationText->SetText(data.formationText);
    if (_moduleText)
        _moduleText->SetText(data.moduleText);
    // Stored before the listener is added, so a click can't arrive while the previous Event is
    // still in place.
    _uEvent = data.onClick;
    if (_button)
        _button->onClick.AddListener(this, &ButtonImageTextTitle::OnClick);
}

void RegisterButtonImageTextTitle(TypeRegistry& registry) {
    registry.Register<ButtonImageTextTitle>("ButtonImageTextTitle")
        .Describe("A card: a picture, a text, a training text, a module text and a coloured button.")
        .Fields(VONTRA_FIELDS(_image, _text, _formationText, _moduleText, _button, _uEvent, _data));
}
