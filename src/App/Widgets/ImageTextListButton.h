/*
 * Declares a component that shows a caption and a picture from its stored record when it starts.
 */
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Serialization/ValueCodec.h"
#include "Platform/UI/Sprite.h"

#include <memory>
#include <string>

class ButtonSelector;
class Image;
class Sprite;
class Text;

struct ImageTextListButtonData {
    std::string text;
    // Shared ownership: the record keeps the sprite alive.
    std::shared_ptr<Sprite> image;
};
VONTRA_SCENE_RECORD(ImageTextListButtonData, text, image)

/// A text and a picture beside a button list.
class ImageTextListButton : public Component {
public:
    void Initialize(const ImageTextListButtonData& data);

    Ref<Text> _text;
    Ref<Image> _image;
    Ref<ButtonSelector> _buttonSelector;
    ImageTextListButtonData _data;

protected:
    // Applies `_data`, replacing whatever an earlier Initialize call had shown.
    void Start() override { Initialize(_data); }
};
