/*
 * Forwards the free functions of SceneManager to the runner that SceneRunner::Current gives.
 * Queries answer null, 0 or empty when no runner runs, while the loads and sceneLoaded go through
 * Running and need one.
 */
#include "Platform/Core/SceneManager.h"

#include "Platform/Core/SceneRunner.h"

#include <cassert>

namespace SceneManager {

namespace {

// Precondition: a runner is running. Check IsRunning first where that is not certain.
SceneRunner& Running() {
    SceneRunner* runner = SceneRunner::Current();
    assert(runner && "no scene runner is running");
    return *runner;
}

}  // namespace

void LoadScene(std::string_view nameOrPath) { Running().RequestLoad(std::string(nameOrPath)); }

void LoadScene(int buildIndex) { Running().RequestLoad(buildIndex); }

Scene* GetActiveScene() {
    SceneRunner* runner = SceneRunner::Current();
    return runner ? runner->ActiveScene() : nullptr;
}

std::vector<Scene*> GetLoadedScenes() {
    std::vector<Scene*> scenes;
    GetLoadedScenes(scenes);
    return scenes;
}

void GetLoadedScenes(std::vector<Scene*>& scenes) {
    // Cleared before the test for a runner, because LoadedScenes only appends and a caller without
    // a runner must not see old entries.
    scenes.clear();
    if (SceneRunner* runner = SceneRunner::Current())
        runner->LoadedScenes(scenes);
}

int sceneCountInBuildSettings() {
    SceneRunner* runner = SceneRunner::Current();
    return runner ? runner->SceneCount() : 0;
}

Event<Scene&, LoadSceneMode>& sceneLoaded() { return Running().SceneLoaded(); }

bool IsRunning() { return SceneRunner::Current() != nullptr; }

std::string GetProjectRoot() {
    SceneRunner* runner = SceneRunner::Current();
    return runner ? runner->ProjectRoot() : std::string();
}

Scene* GetSceneForNewNodes() {
    SceneRunner* runner = SceneRunner::Current();
    return runner ? &runner->SceneForNewNodes() : nullptr;
}

}  // namespace SceneManager
