/*
 * Links a thumbnail to a camera panel that other slots may use too. The button asks the panel for
 * a picture, the panel's PhotoTaken event brings it back through RedeemPhoto, and a tap on the
 * thumbnail hands its texture to the panel again.
 */
#include "App/Widgets/Photo.h"

#include "App/Widgets/CameraPhoto.h"
#include "Platform/Core/Node.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Sprite.h"
#include "Platform/UI/Text.h"

void Photo::Initialize(const PhotoData& data) {
    if (button)
        button->onClick.AddListener(this, &Photo::TakePhoto);
    if (cameraPhoto)
        cameraPhoto->PhotoTaken.AddListener(this, &Photo::RedeemPhoto);
    if (imageButton)
        imageButton->onClick.AddListener(this, &Photo::ResetPhoto);
    SetText(data.text);
}

Image* Photo::GetImage() const { return image.get(); }

void Photo::TakePhoto() {
    if (cameraPhoto)
        cameraPhoto->StartCamera(this);
}

void Photo::RedeemPhoto() {
    // PhotoTaken reaches each slot listening to the panel, so this test leaves the picture to the
    // slot that asked for it.
    if (!cameraPhoto || !cameraPhoto->IsRequestAuthor(this))
        return;
    std::shared_ptr<Texture2D> picture = cameraPhoto->GetPhoto();
    if (!picture || !image)
        return;
    // Covers the full texture: a 640 by 480 picture gives a rectangle from 0, 0 with that size.
    const Rect whole(0.0f, 0.0f, static_cast<float>(picture->width()), static_cast<float>(picture->height()));
    image->SetSprite(Sprite::Create(picture, whole, {0.5f, 0.5f}, 100.0f));
    // Shown only once it has a sprite.
    image->GetNode().SetActive(true);
}

// Clears nothing: the thumbnail keeps its sprite, and without one the tap does nothing.
void Photo::ResetPhoto() {
    if (cameraPhoto && image && image->sprite())
        cameraPhoto->InspectTexture(this, image->sprite()->texture());
}

void Photo::SetText(const std::string& text) {
    if (photoText)
        photoText->SetText(text);
}

void RegisterPhoto(TypeRegistry& registry) {
    registry.Register<Photo>("Photo")
        .Describe("One slot of a photo form: its button opens the shared camera panel for it; the validated picture becomes its thumbnail, and tapping the thumbnail shows the picture in the panel again.")
        .Fields(VONTRA_FIELDS(button, cameraPhoto, image, imageButton, photoText, photoData));
}
