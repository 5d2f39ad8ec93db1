/*
 * Registers the event-only interactable with its base type and adds no fields.
 */
#include "Platform/XR/XRSimpleInteractable.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterXRSimpleInteractable(TypeRegistry& registry) {
    registry.Register<XRSimpleInteractable>("XRSimpleInteractable").Base<XRBaseInteractable>();
}
