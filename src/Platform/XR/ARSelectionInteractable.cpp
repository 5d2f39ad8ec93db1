/*
 * Registers the component on top of its base interactable, adding no fields.
 */
#include "Platform/XR/ARSelectionInteractable.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterARSelectionInteractable(TypeRegistry& registry) {
    registry.Register<ARSelectionInteractable>("ARSelectionInteractable").Base<XRBaseInteractable>();
}
