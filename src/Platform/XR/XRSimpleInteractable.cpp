/*
 * Registers the type over XRBaseInteractable without extra fields; as it overrides no hook,
 * selecting it moves nothing.
 */
#include "Platform/XR/XRSimpleInteractable.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterXRSimpleInteractable(TypeRegistry& registry) {
    registry.Register<XRSimpleInteractable>("XRSimpleInteractable")
        .Describe("An interactable that only raises its Events: it can be selected and activated but doesn't move with whoever selects it (a valve to turn, a switch to press).")
        .Base<XRBaseInteractable>();
}
