/*
 * Turns anchors, pivot, size and anchored position into screen rectangles by walking up the node
 * tree. GetScreenRect asks for the parent's rectangle, which recurses through ScreenRectOf until a
 * canvas or the top of the tree gives the whole screen, and RectIn then places the element inside
 * it. Nothing is cached, so a call sees the current fields of the whole chain and costs a walk up
 * it.
 */
#include "Platform/UI/RectTransform.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasScaler.h"

namespace {

Rect WholeScreen() { return Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); }

}  // namespace

Rect RectTransform::ScreenRectOf(const Node& node) {
    if (const RectTransform* own = node.GetComponent<RectTransform>())
        return own->GetScreenRect();
    if (node.GetComponent<Canvas>())
        return WholeScreen();
    return ParentRect(node);
}

Rect RectTransform::ParentRect(const Node& node) {
    const Node* parent = node.GetParent();
    return parent ? ScreenRectOf(*parent) : WholeScreen();
}

// With a parent of 800 by 600 at the origin, default anchors, pivot and size, anchoredPosition
// (10, 0) and a scale of 2, both anchors fall on (400, 300), the size is 200 by 200, the pivot
// lands on (420, 300) and the result is (320, 200, 200, 200).
Rect RectTransform::RectIn(Rect parent) const {
    const Vector2 low{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    const Vector2 high{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    // The size and position are in the canvas's units: its scaler says how many pixels make one.
    const float scale = CanvasScaler::ScaleOf(GetNode());
    const Vector2 size{high.x - low.x + sizeDelta.x * scale, high.y - low.y + sizeDelta.y * scale};
    const Vector2 pivotAt{low.x + (high.x - low.x) * pivot.x + anchoredPosition.x * scale,
                          low.y + (high.y - low.y) * pivot.y + anchoredPosition.y * scale};
    return Rect(pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y);
}

Rect RectTransform::GetScreenRect() const {
    // A RectTransform on a canvas node still lays out against the screen.
    return GetNode().GetComponent<Canvas>() ? WholeScreen() : RectIn(ParentRect(GetNode()));
}

Vector2 RectTransform::position() const {
    const Rect rect = GetScreenRect();
    return {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
}

void RectTransform::SetPosition(Vector2 screenPoint) {
    const Vector2 now = position();
    const float scale = CanvasScaler::ScaleOf(GetNode());
    // RectIn adds the anchored position times the scale to the pivot, so the pixel distance is
    // divided by the scale.
    anchoredPosition = {anchoredPosition.x + (screenPoint.x - now.x) / scale,
                        anchoredPosition.y + (screenPoint.y - now.y) / scale};
}

void RegisterRectTransform(TypeRegistry& registry) {
    registry.Register<RectTransform>("RectTransform")
        .Describe("The rectangle of a UI element, laid out inside its parent's rectangle (a canvas fills the screen): the anchors are fractions of the parent rectangle, the size is added to the distance between the anchors, and the pivot (a fraction of the element's own rectangle) sits at the anchored position from the anchors' reference point.")
        .Fields(VONTRA_FIELDS(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta));
}
