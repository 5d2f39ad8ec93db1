/*
 * Runs a camera panel shared by several photo slots, one requester at a time. StartCamera records
 * the requester and starts the live picture; TakePhoto copies a frame and shows it on top, and
 * Retake uncovers the live picture again. Validate announces the picture, stops the camera and
 * hides the panel. A listener has to ask IsRequestAuthor before calling GetPhoto, because GetPhoto
 * clears the requester.
 */
#include "App/Widgets/CameraPhoto.h"

#include "App/Widgets/ButtonSelector.h"
#include "App/Widgets/Photo.h"
#include "Platform/Core/Node.h"
#include "Platform/Media/WebCamTexture.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/RawImage.h"

namespace {

// Null when the holder is unset or has no RawImage; SetTexture then still stores the picture but
// shows it nowhere.
RawImage* HolderImage(const Ref<Node>& holder) { return holder ? holder->GetComponentInChildren<RawImage>(true) : nullptr; }

}  // namespace

void CameraPhoto::Initialize() {
    if (!Application::HasUserAuthorization(kCameraPermission))
        Application::RequestUserPermission(kCameraPermission);
    webCamTexture = std::make_shared<WebCamTexture>();
    if (_image)
        _image->SetTexture(webCamTexture);
    if (TakePhotoButton)
        TakePhotoButton->SetInteractable(true);
    // Null makes the selector rebuild itself from its own records.
    if (buttonSelector)
        buttonSelector->Initialize(nullptr);
}

void CameraPhoto::StartCamera(Photo* requestAuthor) {
    // Has to come first: it creates the camera texture that the renderer's material and Play use
    // below.
    Initialize();
    _requestAuthor = Ref<Photo>(requestAuthor);
    if (_imageRenderer) {
        // The renderer's own copy: other surfaces sharing the material keep their texture.
        if (!_imageRenderer->material)
            _imageRenderer->material = std::make_shared<Material>("Camera preview");
        _imageRenderer->InstanceMaterial()->SetMainTexture(MaterialTexture{.live = webCamTexture});
    }
    webCamTexture->Play();
}

void CameraPhoto::TakePhoto() {
    if (!webCamTexture)
        return;
    auto photo = std::make_shared<Texture2D>(webCamTexture->width(), webCamTexture->height());
    // Copying the pixels into a separate texture freezes the moment, while the camera texture goes
    // on changing underneath.
    photo->SetPixels32(webCamTexture->GetPixels32());
    photo->Apply();
    // The picture is handed to the holder before the holder is shown, so the previous one doesn't
    // flash up.
    SetTexture(photo);
    if (PhotoTakenHolder)
        PhotoTakenHolder->SetActive(true);
    if (TakePhotoButton)
        TakePhotoButton->SetInteractable(false);
}

void CameraPhoto::Retake() {
    // TakePhoto leaves the camera running, so hiding the holder is enough to bring the live
    // picture back.
    if (PhotoTakenHolder)
        PhotoTakenHolder->SetActive(false);
    if (TakePhotoButton)
        TakePhotoButton->SetInteractable(true);
}

void CameraPhoto::Validate() {
    // Raised before anything is torn down, so listeners still find the requester and the picture
    // in place.
    PhotoTaken.Invoke();
    if (webCamTexture)
        webCamTexture->Stop();
    if (PhotoTakenHolder)
        PhotoTakenHolder->SetActive(false);
    GetNode().SetActive(false);
}

std::shared_ptr<Texture2D> CameraPhoto::GetPhoto() {
    _requestAuthor = {};
    return _photoTaken;
}

void CameraPhoto::InspectTexture(Photo* requestAuthor, std::shared_ptr<Texture2D> tex) {
    _requestAuthor = Ref<Photo>(requestAuthor);
    // Validate stops the camera, so an existing one is started again here; Retake then uncovers a
    // moving picture.
    if (webCamTexture)
        webCamTexture->Play();
    SetTexture(std::move(tex));
    if (PhotoTakenHolder)
        PhotoTakenHolder->SetActive(true);
    GetNode().SetActive(true);
}

void CameraPhoto::SetTexture(std::shared_ptr<Texture2D> tex) {
    _photoTaken = std::move(tex);
    if (RawImage* shown = HolderImage(PhotoTakenHolder))
        shown->SetTexture(_photoTaken);
}

void RegisterCameraPhoto(TypeRegistry& registry) {
    registry.Register<CameraPhoto>("CameraPhoto")
        .Describe("The shared camera panel of a photo form: the live camera picture, a picture taken over it, take, retake and validate; the validated picture goes to the slot that opened the panel.")
        .Fields(VONTRA_FIELDS(_image, _imageRenderer, PhotoTaken, TakePhotoButton, PhotoTakenHolder, buttonSelector))
        .Method("TakePhoto", &CameraPhoto::TakePhoto)
        .Method("Validate", &CameraPhoto::Validate)
        .Method("Retake", &CameraPhoto::Retake)
        .Method("StartCamera", &CameraPhoto::StartCamera);
}
