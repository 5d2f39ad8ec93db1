/*
 * Copies a record's title, description and sprite into the widgets that show them. Each reference
 * is tested on its own, so a layout without a description, say, still gets its title and picture.
 */
#include "App/Widgets/ImageTitleTextMultiSlideButtonList.h"

#include "App/Widgets/ButtonSelector.h"
#include "App/Widgets/TextMultiSlides.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Sprite.h"
#include "Platform/UI/Text.h"

void ImageTitleTextMultiSlideButtonList::Initialize(const ImageTitleTextMultiSlideButtonListData& data) {
    if (titleText)
        titleText->SetText(data.titleText);
    if (descriptionText)
        descriptionText->SetText(data.descriptionText);
    if (titleImage) {
        titleImage->SetSprite(data.sprite);
        // Set together with the sprite, so a tint left on the image in the scene does not colour
        // the new picture.
        titleImage->color = Color::white();
    }
}

void RegisterImageTitleTextMultiSlideButtonList(TypeRegistry& registry) {
    registry.Register<ImageTitleTextMultiSlideButtonList>("ImageTitleTextMultiSlideButtonList")
        .Describe("A title, a description and a title picture beside a slide panel and a button list.")
        .Fields(VONTRA_FIELDS(titleText, descriptionText, multiSlides, buttonSelector, titleImage, _data));
}
