#pragma once

#include "Platform/Core/SceneManager.h"

#include <string>
#include <string_view>
#include <vector>

class Component;
class Node;
class Object;
class RoutineScheduler;
class Scene;

/// What nodes and components need of whoever runs their scenes: the list of enabled
/// components, the routines, deferred destruction, where new and kept nodes go, and the scene
/// loader. The host implements it. A node reaches the runner of its own scene
/// (`Scene::Runner()`); `SceneRunner::Current()` is the one that started last, for what has no
/// node to go by (a new root node, the scene loader's facade).
class SceneRunner {
public:
    SceneRunner(const SceneRunner&) = delete;
    SceneRunner& operator=(const SceneRunner&) = delete;

    /// The runner that started last and still runs; null when none does.
    static SceneRunner* Current();
    /// The runner of the node's loaded scene; for a node outside any, the current one.
    static SceneRunner* Of(const Node& node);

    /// Bookkeeping of the enabled components, called by the lifecycle walk around OnEnable and
    /// OnDisable: an enabled component gets its frame callbacks (and `Start` once) from now on.
    virtual void ComponentEnabled(Component& component) = 0;
    virtual void ComponentDisabled(Component& component) = 0;
    /// The component is going away: it must not start any more.
    virtual void ComponentShutdown(Component& component) = 0;

    virtual RoutineScheduler& Routines() = 0;

    /// Takes an object whose destruction was asked for (already marked pending) and destroys it
    /// at the end of the frame, or at once outside a frame.
    virtual void QueueDestroy(Object& object) = 0;

    /// The scene new root nodes go to; created empty when none is loaded.
    virtual Scene& SceneForNewNodes() = 0;
    /// The scene that holds nodes kept across loads (created on first use).
    virtual Scene& PersistentScene() = 0;

    // The scene loader (the SceneManager facade acts on the current runner).
    virtual void RequestLoad(std::string nameOrPath) = 0;
    virtual void RequestLoad(int buildIndex) = 0;
    virtual Scene* ActiveScene() const = 0;
    /// Appends the loaded scenes to `scenes`.
    virtual void LoadedScenes(std::vector<Scene*>& scenes) const = 0;
    virtual int SceneCount() const = 0;
    virtual Event<Scene&, LoadSceneMode>& SceneLoaded() = 0;
    /// The project folder scenes and resources are read from; empty when none is set.
    virtual std::string ProjectRoot() const = 0;

protected:
    /// Becomes the current runner until it is destroyed.
    SceneRunner();
    virtual ~SceneRunner();

    // What a runner reads and keeps of scenes and components.
    /// Marks the scene loaded and run by this runner.
    void Attach(Scene& scene);
    static bool HasStarted(const Component& component);
    static void MarkStarted(Component& component);
    /// The component's slot in the runner's list of enabled components; -1 when none.
    static int& EnabledSlot(Component& component);
    /// The frame passes the component is called in (ComponentCalls::Pass bits).
    static unsigned char& Passes(Component& component);

private:
    SceneRunner* _previous = nullptr;
};
