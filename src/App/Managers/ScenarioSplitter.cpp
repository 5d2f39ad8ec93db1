/*
 * Registers the marker type by name, without fields or methods.
 */
#include "App/Managers/ScenarioSplitter.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterScenarioSplitter(TypeRegistry& registry) { registry.Register<ScenarioSplitter>("ScenarioSplitter"); }
