/*
 * Copies a record's text and sprite into the label and image, skipping either one when its
 * reference is not set.
 */
#include "App/Widgets/ImageTextListButton.h"

#include "App/Widgets/ButtonSelector.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Sprite.h"
#include "Platform/UI/Text.h"

void ImageTextListButton::Initialize(const ImageTextListButtonData& data) {
    if (_text)
        _text->SetText(data.text);
    if (_image) {
        _image->SetSprite(data.image);
        // Replaces any tint the image had; white leaves the sprite's own colours unchanged when
        // the two are multiplied.
        _image->color = Color::white();
    }
}

void RegisterImageTextListButton(TypeRegistry& registry) {
    registry.Register<ImageTextListButton>("ImageTextListButton")
        .Describe("A text and a picture beside a button list.")
        .Fields(VONTRA_FIELDS(_text, _image, _buttonSelector, _data));
}
