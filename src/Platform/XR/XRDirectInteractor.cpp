/*
 * Registers the hand type on top of XRBaseInteractor, adding no fields of its own to the
 * registration.
 */
#include "Platform/XR/XRDirectInteractor.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterXRDirectInteractor(TypeRegistry& registry) {
    registry.Register<XRDirectInteractor>("XRDirectInteractor")
        .Describe("A hand: it takes hold of grab interactables through their colliders and carries them at its attach point.")
        .Base<XRBaseInteractor>();
}
