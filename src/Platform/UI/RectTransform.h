#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"

class Node;

/// The rectangle of a UI element, laid out inside its parent's rectangle (a canvas fills the
/// screen): the anchors are fractions of the parent rectangle, the size is added to the distance
/// between the anchors, and the pivot (a fraction of the element's own rectangle) sits at the
/// anchored position from the anchors' reference point. Screen pixels, origin bottom-left, y up;
/// the size and the anchored position are in canvas units, each as many pixels as the canvas's
/// scale factor (`CanvasScaler`).
class RectTransform : public Component {
public:
    /// The element's rectangle on the screen.
    Rect GetScreenRect() const;
    /// Where the pivot is on the screen.
    Vector2 position() const;
    /// Moves the element so that its pivot is at `screenPoint` (changes the anchored position).
    void SetPosition(Vector2 screenPoint);

    /// The rectangle a node lays its children out in: its own RectTransform's, else the nearest
    /// ancestor's; a canvas, or a node with neither, gives the whole screen.
    static Rect ScreenRectOf(const Node& node);
    /// The rectangle this element takes inside the parent rectangle `parent`.
    Rect RectIn(Rect parent) const;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

private:
    static Rect ParentRect(const Node& node);
};
