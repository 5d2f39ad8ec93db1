/*
 * Passes a scene index straight to the scene manager and registers that call under a name.
 */
#include "App/Managers/ChangeScene.h"

#include "Platform/Core/SceneManager.h"
#include "Platform/Serialization/TypeRegistry.h"

void ChangeScene::LoadScene(int indexScene) { SceneManager::LoadScene(indexScene); }

void RegisterChangeScene(TypeRegistry& registry) {
    registry.Register<ChangeScene>("ChangeScene").Method("LoadScene", &ChangeScene::LoadScene);
}
