/*
 * Registers the hand's type with its base type and adds no fields of its own.
 */
#include "Platform/XR/XRDirectInteractor.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterXRDirectInteractor(TypeRegistry& registry) {
    registry.Register<XRDirectInteractor>("XRDirectInteractor").Base<XRBaseInteractor>();
}
