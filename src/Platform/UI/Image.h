#pragma once

#include "Platform/Serialization/EnumNames.h"
#include "Platform/UI/Graphic.h"

#include <memory>

class Sprite;

/// How an image lays its sprite over its rectangle: stretched whole, or sliced in nine by the
/// sprite's border (corners kept at their size, edges stretched along their length, the middle
/// both ways).
enum class ImageType { Simple, Sliced };
VONTRA_ENUM_NAMES(ImageType, Simple, Sliced)

/// Which part of its rectangle an image shows for a fill amount below 1: a share of the width or
/// the height, or a sector swept about a corner (`Radial90`), the middle of an edge
/// (`Radial180`) or the centre (`Radial360`).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
VONTRA_ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

/// A graphic that shows a sprite (or a plain rectangle of its colour without one), filled up to
/// `fillAmount` (0–1) from `fillOrigin`: for `Horizontal` 0 left, 1 right; for `Vertical` 0
/// bottom, 1 top; for `Radial90` the corner 0 bottom-left, 1 top-left, 2 top-right,
/// 3 bottom-right; for `Radial180` the edge 0 bottom, 1 left, 2 top, 3 right; for `Radial360`
/// the starting direction 0 down, 1 right, 2 up, 3 left. Radial fills sweep clockwise unless
/// `fillClockwise` is false.
class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> value) { _sprite = std::move(value); }
    float GetFillAmount() const { return fillAmount; }
    /// Clamped to 0–1.
    void SetFillAmount(float value);

    float fillAmount = 1.0f;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

private:
    friend void RegisterImage(class TypeRegistry& registry);
    std::shared_ptr<Sprite> _sprite;
};
