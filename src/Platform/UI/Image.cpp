/*
 * Limits the fill amount given to the setter and registers the image's fields.
 */
#include "Platform/UI/Image.h"

#include "Platform/Math/Mathf.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Sprite.h"

void Image::SetFillAmount(float value) { fillAmount = Mathf::Clamp(value, 0.0f, 1.0f); }

// The sprite is private and reached here through friendship. Writes straight to the public fill
// amount skip the setter's clamp.
void RegisterImage(TypeRegistry& registry) {
    registry.Register<Image>("Image")
        .Base<Graphic>()
        .Fields(VONTRA_FIELDS(fillAmount, imageType, fillMethod, fillOrigin, fillClockwise))
        .Field("sprite", &Image::_sprite)
        .Method("SetFillAmount", &Image::SetFillAmount)
        .Property("fillAmount", &Image::GetFillAmount);
}
