/*
 * Registers a component without data or methods, so that scenes naming it can load.
 */
#include "App/Managers/ScenarioSplitter.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterScenarioSplitter(TypeRegistry& registry) {
    registry.Register<ScenarioSplitter>("ScenarioSplitter")
        .Describe("A marker that scenes carry; it has no behaviour.");
}
