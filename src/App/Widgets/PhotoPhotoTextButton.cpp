/*
 * Gates a form's submit event on its photo slots. Initialize fills the labels and attaches
 * CheckTextures to the button, and each click tests the slots afresh, so no record of completed
 * slots is kept.
 */
#include "App/Widgets/PhotoPhotoTextButton.h"

#include "App/Widgets/Photo.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

void PhotoPhotoTextButton::Initialize(const PhotoPhotoTextButtonData& data) {
    if (_text)
        _text->SetText(data.text);
    if (_buttonText)
        _buttonText->SetText(data.buttonText);
    if (button)
        button->onClick.AddListener(this, &PhotoPhotoTextButton::CheckTextures);
}

void PhotoPhotoTextButton::CheckTextures() {
    for (const Ref<Photo>& photo : photos) {
        // A slot that is gone holds no picture either.
        Image* image = photo ? photo->GetImage() : nullptr;
        // The first slot without a picture ends the check, and the event is not raised.
        if (!image || !image->sprite())
            return;
    }
    // Also reached when photos is empty, since there is then no slot to fail the test.
    OnClickEvent.Invoke();
}

void RegisterPhotoPhotoTextButton(TypeRegistry& registry) {
    registry.Register<PhotoPhotoTextButton>("PhotoPhotoTextButton")
        .Describe("The submit button of a photo form: raises its Event only when every slot holds a picture.")
        .Fields(VONTRA_FIELDS(_text, _buttonText, OnClickEvent, button, photos, _data))
        .Method("CheckTextures", &PhotoPhotoTextButton::CheckTextures);
}
