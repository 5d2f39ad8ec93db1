/*
 * Holds the record of texts and picture together with the component that shows it. `Start` passes
 * the component's own `_data` to `Initialize`, so content set by an earlier `Initialize` call is
 * replaced at that point.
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
class TextMultiSlides;

struct ImageTitleTextMultiSlideButtonListData {
    std::string titleText;
    std::string descriptionText;
    // May be null, in which case `Initialize` hands null to the title image.
    std::shared_ptr<Sprite> sprite;
};
VONTRA_SCENE_RECORD(ImageTitleTextMultiSlideButtonListData, titleText, descriptionText, sprite)

/// A title, a description and a title picture beside a slide panel and a button list.
class ImageTitleTextMultiSlideButtonList : public Component {
public:
    void Initialize(const ImageTitleTextMultiSlideButtonListData& data);

    Ref<Text> titleText;
    Ref<Text> descriptionText;
    Ref<TextMultiSlides> multiSlides;
    Ref<ButtonSelector> buttonSelector;
    Ref<Image> titleImage;
    ImageTitleTextMultiSlideButtonListData _data;

protected:
    void Start() override { Initialize(_data); }
};
