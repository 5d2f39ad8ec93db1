/*
 * Holds the clamped fill setter of an image and registers its fields, which describe the picture
 * but draw nothing here.
 */
#include "Platform/UI/Image.h"

#include "Platform/Math/Mathf.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Sprite.h"

// 1.5 is stored as 1 and -0.2 as 0. The field is public, so values written to it directly skip
// this clamp.
void Image::SetFillAmount(float value) { fillAmount = Mathf::Clamp(value, 0.0f, 1.0f); }

// Being a friend of Image lets this function name the private `_sprite`.
void RegisterImage(TypeRegistry& registry) {
    registry.Register<Image>("Image")
        .Describe("A graphic that shows a sprite (or a plain rectangle of its colour without one), filled up to `fillAmount` (0–1) from `fillOrigin`: for `Horizontal` 0 left, 1 right; for `Vertical` 0 bottom, 1 top; for `Radial90` the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; for `Radial180` the edge 0 bottom, 1 left, 2 top, 3 right; for `Radial360` the starting direction 0 down, 1 right, 2 up, 3 left.")
        .Base<Graphic>()
        .Fields(VONTRA_FIELDS(fillAmount, imageType, fillMethod, fillOrigin, fillClockwise))
        .Field("sprite", &Image::_sprite)
        .Method("SetFillAmount", &Image::SetFillAmount)
        .Property("fillAmount", &Image::GetFillAmount);
}
