/*
 * Registers `ARPlane` under its own name, with a description and `size` as its one listed field.
 */
#include "Platform/XR/ARPlane.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterARPlane(TypeRegistry& registry) {
    registry.Register<ARPlane>("ARPlane")
        .Describe("A flat surface the AR session has detected (a floor, a table): a rectangle of `size` (x by z) in its node's x–z plane, centred on the node, facing the node's up.")
        .Fields(VONTRA_FIELDS(size));
}
