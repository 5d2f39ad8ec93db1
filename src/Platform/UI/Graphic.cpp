/*
 * Gives a graphic its screen rectangle and nearest canvas, and tests points against that
 * rectangle.
 */
#include "Platform/UI/Graphic.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"

Rect Graphic::GetScreenRect() const { return RectTransform::ScreenRectOf(GetNode()); }

Canvas* Graphic::canvas() const { return GetNode().GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vector2 screenPoint) const {
    // The whole rectangle counts, whatever the colour's alpha; the cheap flag tests come first and
    // spare computing the rectangle.
    return raycastTarget && IsActiveAndEnabled() && GetScreenRect().Contains(screenPoint);
}

void RegisterGraphic(TypeRegistry& registry) {
    registry.Register<Graphic>("Graphic")
        .Describe("Something a canvas draws in its node's rectangle.")
        .Fields(VONTRA_FIELDS(color, raycastTarget));
}
