#pragma once

#include "Platform/UI/Graphic.h"

#include <memory>

class Sprite;

/// A graphic that shows a sprite (or a plain rectangle of its colour without one), filled up to
/// `fillAmount` (0–1).
class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> value) { _sprite = std::move(value); }
    float GetFillAmount() const { return fillAmount; }
    /// Clamped to 0–1.
    void SetFillAmount(float value);

    float fillAmount = 1.0f;

private:
    friend void RegisterImage(class TypeRegistry& registry);
    std::shared_ptr<Sprite> _sprite;
};
