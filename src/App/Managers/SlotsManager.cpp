/*
 * Registers a component by its name alone, with no fields or methods.
 */
#include "App/Managers/SlotsManager.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterSlotsManager(TypeRegistry& registry) {
    registry.Register<SlotsManager>("SlotsManager")
        .Describe("A marker that scenes carry; it has no behaviour.");
}
