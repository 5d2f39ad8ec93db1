/*
 * Gives a training scene its two commands, quitting and reloading, and polls the keyboard so that
 * R triggers the reload too. Both commands are registered by name and also serve the managers
 * derived from this one.
 */
#include "App/Managers/AGameManager.h"

#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"

void AGameManager::QuitApplication() { Application::Quit(); }

void AGameManager::ResetScene() {
    // Without an active scene there is no name to reload, so nothing happens.
    if (Scene* active = SceneManager::GetActiveScene())
        SceneManager::LoadScene(active->name);
}

void AGameManager::Update() {
    if (Keyboard* keyboard = Keyboard::current(); keyboard && keyboard->WasPressedThisFrame(Key::R))
        ResetScene();
}

void RegisterAGameManager(TypeRegistry& registry) {
    registry.Register<AGameManager>("AGameManager")
        .Describe("The game manager of a training scene: quit the application, reload the scene, and reload on the R key of an attached keyboard.")
        .Method("QuitApplication", &AGameManager::QuitApplication)
        .Method("ResetScene", &AGameManager::ResetScene);
}
