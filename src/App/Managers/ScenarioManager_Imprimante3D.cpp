/*
 * Picks one of two printer scenarios with equal chance, records which, and initialises it. The
 * choice can be read back through the ScenarioType property.
 */
#include "App/Managers/ScenarioManager_Imprimante3D.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Random.h"
#include "Vontra/Scenario.h"

using Corvane::Vontra::Runtime::Scenario;

void ScenarioManager_Imprimante3D::RandomizeScenario() {
    // The upper bound is excluded: the draw is 0 or 1.
    if (Random::Range(0, 2) == 0) {
        // Recorded before the scenario is initialised, so code run by Init already reads the new
        // type.
        scenarioType = ScenarioType::BuseBouchee;
        NextScenario(buseBoucheeScenario.get());
    } else {
        scenarioType = ScenarioType::Warping;
        NextScenario(warpingScenario.get());
    }
}

void ScenarioManager_Imprimante3D::NextScenario(Scenario* scenario) {
    // With a null scenario nothing starts, though RandomizeScenario has already recorded its type.
    if (scenario)
        scenario->Init();
}

void RegisterScenarioManager_Imprimante3D(TypeRegistry& registry) {
    registry.Register<ScenarioManager_Imprimante3D>("ScenarioManager_Imprimante3D")
        .Describe("The 3D printer's scenario manager: starts one of its two scenarios at random.")
        .Base<AScenarioManager>()
        .Fields(VONTRA_FIELDS(buseBoucheeScenario, warpingScenario))
        .Method("RandomizeScenario", &ScenarioManager_Imprimante3D::RandomizeScenario)
        .Method("NextScenario", &ScenarioManager_Imprimante3D::NextScenario)
        .Property("ScenarioType", &ScenarioManager_Imprimante3D::GetScenarioType);
}
