#pragma once

#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"

#include <memory>

class Texture2D;

/// A picture cut from a texture: the rectangle of texture pixels it shows, its pivot (a fraction
/// of that rectangle) and how many texture pixels make one world unit.
class Sprite {
public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    Rect rect() const { return _rect; }
    Vector2 pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit = 100.0f;
};
