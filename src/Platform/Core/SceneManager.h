#pragma once

#include "Platform/Events/Event.h"

#include <string>
#include <string_view>
#include <vector>

class Scene;

enum class LoadSceneMode { Single, Additive };

/// The scene loader. A load replaces the loaded scenes (nodes kept with DontDestroyOnLoad stay).
/// Called during a frame, the load happens at the scene-load step of that frame; outside a
/// frame, at once. A scene that fails to load leaves the loaded scenes as they were and logs
/// the error.
namespace SceneManager {

/// By a scene name of the project manifest, or by path (a project file, or a scene of an
/// opened content bundle).
void LoadScene(std::string_view nameOrPath);
/// By index of the project manifest.
void LoadScene(int buildIndex);
/// The scene loaded last; null before any load.
Scene* GetActiveScene();
std::vector<Scene*> GetLoadedScenes();
/// The same into `scenes`, whose memory is kept: no allocation once it has held as many.
void GetLoadedScenes(std::vector<Scene*>& scenes);
int sceneCountInBuildSettings();
/// Raised after a scene has loaded and its components are awake and enabled.
Event<Scene&, LoadSceneMode>& sceneLoaded();

/// True while a scene runner runs (`sceneLoaded` and the loads need one).
bool IsRunning();
/// The running project's folder; empty when no scene runs.
std::string GetProjectRoot();
/// The scene a new root node goes to; null when no scene runs.
Scene* GetSceneForNewNodes();

}  // namespace SceneManager
