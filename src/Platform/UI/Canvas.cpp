#include "Platform/UI/Canvas.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterCanvas(TypeRegistry& registry) {
    registry.Register<Canvas>("Canvas")
        .Describe("The root of a UI: its rectangle is the whole screen, and the graphics below it are drawn in child order (a later sibling over an earlier one).")
        .Fields(VONTRA_FIELDS(sortingOrder));
}
