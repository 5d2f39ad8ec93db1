/*
 * Registers the line's points and thickness by name, on top of Graphic's registration.
 */
#include "Platform/UI/UILineRenderer.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterUILineRenderer(TypeRegistry& registry) {
    registry.Register<UILineRenderer>("UILineRenderer").Base<Graphic>().Fields(VONTRA_FIELDS(points, thickness));
}
