/*
 * Registers the polyline component under its name, with Graphic as its base and its points and
 * thickness as fields.
 */
#include "Platform/UI/UILineRenderer.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterUILineRenderer(TypeRegistry& registry) {
    registry.Register<UILineRenderer>("UILineRenderer")
        .Describe("A polyline drawn on a canvas through points given in the node's rectangle (pixels from its bottom-left corner), in its colour and thickness.")
        .Base<Graphic>().Fields(VONTRA_FIELDS(points, thickness));
}
