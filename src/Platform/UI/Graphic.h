#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Rect.h"

class Canvas;

/// Something a canvas draws in its node's rectangle. A graphic with its ray-target flag on takes
/// pointer events where it is topmost on the screen.
class Graphic : public Component {
public:
    Rect GetScreenRect() const;
    /// The nearest canvas above the graphic (its own node included), or null.
    Canvas* canvas() const;
    /// True when the graphic is shown, takes pointer events and covers `screenPoint`.
    bool Raycast(Vector2 screenPoint) const;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }

    Color color = Color::white();
    bool raycastTarget = true;
};
