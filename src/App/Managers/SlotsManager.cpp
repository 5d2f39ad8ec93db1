/*
 * Registers the type by name, without fields or methods.
 */
#include "App/Managers/SlotsManager.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterSlotsManager(TypeRegistry& registry) { registry.Register<SlotsManager>("SlotsManager"); }
