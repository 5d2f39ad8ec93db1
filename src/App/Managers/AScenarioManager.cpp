/*
 * Keeps one process-wide reference to a scenario manager, filled in Awake and read through Inst.
 */
#include "App/Managers/AScenarioManager.h"

#include "Platform/Serialization/TypeRegistry.h"

namespace {

Ref<AScenarioManager>& Registered() {
    static Ref<AScenarioManager> inst;
    return inst;
}

}  // namespace

AScenarioManager* AScenarioManager::Inst() { return Registered().get(); }

void AScenarioManager::Awake() {
    // While the reference holds a manager, later ones leave it alone, so creation order decides
    // which is current.
    if (!Registered())
        Registered() = Ref<AScenarioManager>(this);
}

void RegisterAScenarioManager(TypeRegistry& registry) {
    registry.Register<AScenarioManager>("AScenarioManager")
        .Describe("A scene's scenario manager; the first one created registers itself as the current manager.");
}
