/*
 * Registers a scenario manager that adds nothing to its base, including the base's registration as
 * current manager.
 */
#include "App/Managers/ScenarioManager_Bionettoyage.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterScenarioManager_Bionettoyage(TypeRegistry& registry) {
    registry.Register<ScenarioManager_Bionettoyage>("ScenarioManager_Bionettoyage")
        .Describe("The bio-cleaning scene's scenario manager.")
        .Base<AScenarioManager>();
}
