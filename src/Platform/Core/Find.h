#pragma once

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"

#include <vector>

/// The first component of type T in the loaded scenes (scene order, then depth first in child
/// order); components on inactive nodes only with `includeInactive`. Null when none.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* scene : SceneManager::GetLoadedScenes())
        for (const auto& root : scene->GetRootNodes())
            if (T* found = root->GetComponentInChildren<T>(includeInactive))
                return found;
    return nullptr;
}

/// Every component of type T in the loaded scenes, in the same order, into `found`, emptied
/// first: a caller that keeps the vector finds without allocating once it is large enough.
template <typename T>
void FindObjectsOfType(std::vector<T*>& found, bool includeInactive = false) {
    // Nothing runs while the scenes are walked, so the one list per thread is not reentered.
    thread_local std::vector<Scene*> scenes;
    SceneManager::GetLoadedScenes(scenes);
    found.clear();
    for (Scene* scene : scenes)
        for (const auto& root : scene->GetRootNodes())
            root->GetComponentsInChildren(found, includeInactive);
}

/// Every component of type T in the loaded scenes, in the same order.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    FindObjectsOfType(found, includeInactive);
    return found;
}
