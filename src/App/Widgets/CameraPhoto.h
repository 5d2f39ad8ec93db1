#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"

#include <memory>

class Button;
class ButtonSelector;
class MeshRenderer;
class Photo;
class RawImage;
class Texture2D;
class WebCamTexture;

/// The shared camera panel of a photo form: the live camera picture, a picture taken over it,
/// take, retake and validate; the validated picture goes to the slot that opened the panel.
class CameraPhoto : public Component {
public:
    void StartCamera(Photo* requestAuthor);
    void TakePhoto();
    void Validate();
    void Retake();
    /// The picture taken; the requesting slot is forgotten, so only one slot takes it.
    std::shared_ptr<Texture2D> GetPhoto();
    bool IsRequestAuthor(const Photo* author) const { return author && _requestAuthor.get() == author; }
    void InspectTexture(Photo* requestAuthor, std::shared_ptr<Texture2D> tex);
    const std::shared_ptr<WebCamTexture>& GetWebCamTexture() const { return webCamTexture; }

    static constexpr const char* kCameraPermission = "android.permission.CAMERA";

    Ref<RawImage> _image;
    /// A second live preview in the 3D view: `StartCamera` makes the camera picture the main
    /// texture of the renderer's own material (one is made when it has none).
    Ref<MeshRenderer> _imageRenderer;
    std::shared_ptr<WebCamTexture> webCamTexture;
    std::shared_ptr<Texture2D> _photoTaken;
    Event<> PhotoTaken;
    Ref<Button> TakePhotoButton;
    Ref<Node> PhotoTakenHolder;
    Ref<ButtonSelector> buttonSelector;

private:
    void Initialize();
    void SetTexture(std::shared_ptr<Texture2D> tex);

    Ref<Photo> _requestAuthor;
};
