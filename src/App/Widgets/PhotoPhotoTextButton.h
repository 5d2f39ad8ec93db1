#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>
#include <vector>

class Button;
class Photo;
class Text;

struct PhotoPhotoTextButtonData {
    std::string text;
    std::string buttonText;
};
VONTRA_SCENE_RECORD(PhotoPhotoTextButtonData, text, buttonText)

/// The submit button of a photo form: raises its Event only when every slot holds a picture.
class PhotoPhotoTextButton : public Component {
public:
    void Initialize(const PhotoPhotoTextButtonData& data);
    void CheckTextures();

    Ref<Text> _text;
    Ref<Text> _buttonText;
    Event<> OnClickEvent;
    Ref<Button> button;
    std::vector<Ref<Photo>> photos;
    PhotoPhotoTextButtonData _data;

protected:
    void Start() override { Initialize(_data); }
};
