#pragma once

#include "App/Managers/AScenarioManager.h"
#include "Platform/Serialization/EnumNames.h"

namespace Corvane::Vontra::Runtime {
class Scenario;
}

enum class ScenarioType { None = 0, BuseBouchee = 1, Warping = 2 };
VONTRA_ENUM_NAMES(ScenarioType, None, BuseBouchee, Warping)

/// The 3D printer's scenario manager: starts one of its two scenarios at random. It does not
/// register itself as the current manager.
class ScenarioManager_Imprimante3D : public AScenarioManager {
public:
    void RandomizeScenario();
    void NextScenario(Corvane::Vontra::Runtime::Scenario* scenario);
    ScenarioType GetScenarioType() const { return scenarioType; }

    ScenarioType scenarioType = ScenarioType::None;
    Ref<Corvane::Vontra::Runtime::Scenario> buseBoucheeScenario;
    Ref<Corvane::Vontra::Runtime::Scenario> warpingScenario;

protected:
    void Awake() override {}
};
