#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Ref.h"
#include "Platform/Core/SceneRunner.h"
#include "Platform/Host/FrameOrder.h"
#include "Platform/Input/InputState.h"
#include "Platform/Routines/RoutineScheduler.h"
#include "Platform/Serialization/ProjectManifest.h"
#include "Platform/Serialization/SceneSource.h"
#include "Platform/Time/Time.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Component;
class Node;
class Object;
class PhysicsWorld;
class Scene;

struct HostSettings {
    /// false: simulated time, every frame advances the clocks by 1 / frameRate.
    bool realtime = false;
    double frameRate = 60.0;
    double fixedDeltaTime = 0.02;
    /// Longest frame the clocks account for in real-time mode.
    double maximumDeltaTime = 1.0 / 3.0;
    /// In simulated time, wait for the shared thread pool before the next frame.
    bool waitForWorkers = true;
};

/// The headless host: owns the scenes, the clocks, the routines and the frame loop, and runs
/// the scenes' components (it is their `SceneRunner`). One host is current at a time; the
/// platform's facades (Time, SceneManager, Object::Destroy…) act on it. Scene text comes from
/// files by default; opened content bundles and added providers come first.
class Host final : public SceneRunner {
public:
    explicit Host(HostSettings settings = {});
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& Current();
    static Host* TryCurrent();

    const HostSettings& Settings() const { return _settings; }

    // Project and scenes.
    void SetProject(ProjectManifest manifest);
    const ProjectManifest& Project() const { return _project; }
    /// Loads at once (outside a frame) and reports the error; the loaded scenes stay as they
    /// were when it fails.
    Error LoadSceneNow(std::string_view nameOrPath);
    Error LoadSceneNow(int buildIndex);
    /// The error of the last scene load that failed, cleared by `TakeLoadError`.
    std::optional<Error> TakeLoadError();
    int AddSceneProvider(SceneProvider provider);
    void RemoveSceneProvider(int id);

    // Frames.
    void Frame();
    void RunFrames(int count);
    /// Runs frames until `done` holds after a frame or `maxFrames` ran; true when it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    bool IsInFrame() const { return _inFrame; }
    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);

    RoutineScheduler& Routines() override { return _routines; }
    TimeState& Clock() { return _time; }
    /// The input devices: feed them between frames or at the input step (see `InputState`).
    InputState& Inputs() { return _input; }
    /// The physics world, stepped after `FixedUpdate` at every fixed step.
    PhysicsWorld& Physics() { return *_physics; }

    // The scene loader.
    Scene* ActiveScene() const override;
    void LoadedScenes(std::vector<Scene*>& scenes) const override;
    int SceneCount() const override { return static_cast<int>(_project.scenes.size()); }
    Event<Scene&, LoadSceneMode>& SceneLoaded() override { return _sceneLoaded; }
    void RequestLoad(std::string nameOrPath) override;
    void RequestLoad(int buildIndex) override;
    std::string ProjectRoot() const override { return _project.root.string(); }
    Scene& PersistentScene() override;
    Scene& SceneForNewNodes() override;

    // What the scene graph's lifecycle tells the runner.
    void ComponentEnabled(Component& component) override;
    void ComponentDisabled(Component& component) override;
    void ComponentShutdown(Component& component) override;
    void QueueDestroy(Object& object) override;

    int EnabledComponentCount() const;
    /// Loads a scene built in code as a scene file would be (tests).
    void CommitSceneForTests(std::unique_ptr<Scene> scene);

private:
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> run;
        bool removed = false;
    };
    struct PendingLoad {
        std::string nameOrPath;
        int buildIndex = -1;
    };

    void AdvanceClocks();
    void RunHooks(FramePhase phase);
    /// Calls `call` on every started, enabled component whose class overrides `pass`.
    void CallOnEnabled(void (*call)(Component&), unsigned char pass);
    void RunStarts();
    void ProcessPendingLoad();
    void ProcessDestroyQueue();
    void CompactEnabled();
    Error LoadResolved(const PendingLoad& request);
    /// A scene's text by path. A scene the project lists is read where the list says; any other
    /// file only from the project's or the streaming-assets folder.
    std::optional<SceneSource> FindSource(const std::string& path, bool listed) const;
    void CommitScene(std::unique_ptr<Scene> scene);
    void DestroyNow(Object& object);

    HostSettings _settings;
    TimeState _time;
    InputState _input;
    std::unique_ptr<PhysicsWorld> _physics;
    RoutineScheduler _routines;
    ProjectManifest _project;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistent;
    Event<Scene&, LoadSceneMode> _sceneLoaded;
    std::optional<PendingLoad> _pendingLoad;
    std::optional<Error> _loadError;
    std::vector<std::pair<int, SceneProvider>> _providers;
    std::vector<std::shared_ptr<Hook>> _hooks;  // removed ones are dropped when no phase runs
    int _runningHooks = 0;
    int _nextHookId = 1;
    // OnEnable'd components that override a frame pass, in order of enabling; the others are
    // only counted, so a frame's passes step over none of them.
    std::vector<Component*> _enabled;
    int _enabledIdle = 0;
    std::vector<Component*> _toStart;
    std::vector<Ref<Object>> _destroyQueue;
    bool _holes = false;
    bool _inFrame = false;
    int _destroying = 0;  // inside DestroyNow: destructions asked for meanwhile wait their turn
    double _realStart = 0.0;
    double _lastFrameReal = 0.0;
    Host* _previous = nullptr;
};
