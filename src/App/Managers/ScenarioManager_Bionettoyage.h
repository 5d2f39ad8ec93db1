#pragma once

#include "App/Managers/AScenarioManager.h"

/// The bio-cleaning scene's scenario manager.
class ScenarioManager_Bionettoyage : public AScenarioManager {};
