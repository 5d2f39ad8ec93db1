/*
 * Registers a game manager that adds nothing to its base, whose quit and reload it inherits.
 */
#include "App/Managers/GameManager_Imprimante3D.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterGameManager_Imprimante3D(TypeRegistry& registry) {
    registry.Register<GameManager_Imprimante3D>("GameManager_Imprimante3D")
        .Describe("The 3D-printer scene's game manager.")
        .Base<AGameManager>();
}
