/*
 * Passes a scene index straight to the scene manager, under a registered method name; the index is
 * not checked here.
 */
#include "App/Managers/ChangeScene.h"

#include "Platform/Core/SceneManager.h"
#include "Platform/Serialization/TypeRegistry.h"

void ChangeScene::LoadScene(int indexScene) { SceneManager::LoadScene(indexScene); }

void RegisterChangeScene(TypeRegistry& registry) {
    registry.Register<ChangeScene>("ChangeScene")
        .Describe("Loads a scene of the application's scene list by its position.")
        .Method("LoadScene", &ChangeScene::LoadScene);
}
