#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>

class Button;
class CameraPhoto;
class Image;
class Text;

struct PhotoData {
    std::string text;
};
VONTRA_SCENE_RECORD(PhotoData, text)

/// One slot of a photo form: its button opens the shared camera panel for it; the validated
/// picture becomes its thumbnail, and tapping the thumbnail shows the picture in the panel again.
class Photo : public Component {
public:
    void Initialize(const PhotoData& data);
    Image* GetImage() const;

    Ref<Button> button;
    Ref<CameraPhoto> cameraPhoto;
    Ref<Image> image;
    Ref<Button> imageButton;
    Ref<Text> photoText;
    PhotoData photoData;

protected:
    void Start() override { Initialize(photoData); }

private:
    void TakePhoto();
    void ResetPhoto();
    void RedeemPhoto();
    void SetText(const std::string& text);
};
