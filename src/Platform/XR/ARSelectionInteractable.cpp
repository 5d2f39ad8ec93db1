/*
 * Registers the type with its description on top of XRBaseInteractable, from which its selection
 * behaviour comes unchanged.
 */
#include "Platform/XR/ARSelectionInteractable.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterARSelectionInteractable(TypeRegistry& registry) {
    registry.Register<ARSelectionInteractable>("ARSelectionInteractable")
        .Describe("An AR object that a tap selects: selected until another selection ends it; it does not move with the selection.")
        .Base<XRBaseInteractable>();
}
