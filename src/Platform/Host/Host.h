#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Host/FrameOrder.h"
#include "Platform/Routines/RoutineScheduler.h"
#include "Platform/Time/Time.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Component;
class Node;
class Object;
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

/// The application's scene list: scene files by index, relative to the manifest's folder.
struct ProjectManifest {
    std::string name;
    std::filesystem::path root;
    std::vector<std::string> scenes;
    /// Reads "project.json". Errors name the file and the place.
    static Result<ProjectManifest> Read(const std::filesystem::path& file);
    /// The index of a scene by its name (file name without ".scene.json") or path; -1 if none.
    int IndexOf(std::string_view nameOrPath) const;
};

/// Where scene text comes from: files by default; opened content bundles add themselves.
struct SceneSource {
    std::string text;
    std::string displayPath;           // shown in errors
    std::filesystem::path directory;   // for relative resources; empty inside a bundle
};
using SceneProvider = std::function<std::optional<SceneSource>(std::string_view path)>;

/// The headless host: owns the scenes, the clocks, the routines and the frame loop.
/// One host is current at a time; the platform's facades (Time, SceneManager, Object::Destroy…)
/// act on it.
class Host {
public:
    explicit Host(HostSettings settings = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& Current();
    static Host* TryCurrent();

    const HostSettings& settings() const { return _settings; }

    // Project and scenes.
    void SetProject(ProjectManifest manifest);
    const ProjectManifest& project() const { return _project; }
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

    RoutineScheduler& Routines() { return _routines; }
    TimeState& Clock() { return _time; }

    // Scene manager state.
    Scene* ActiveScene() const;
    std::vector<Scene*> LoadedScenes() const;
    Event<Scene&, LoadSceneMode>& SceneLoaded() { return _sceneLoaded; }
    void RequestLoad(std::string nameOrPath);
    void RequestLoad(int buildIndex);
    /// The scene that holds nodes kept across loads (created on first use).
    Scene& PersistentScene();
    /// The scene new nodes go to when they have no parent; created empty when none is loaded.
    Scene& SceneForNewNodes();
    /// Moves a root node into the persistent scene.
    void MakePersistent(Node& root);

    // Lifecycle, called by nodes and components.
    void ActivateTree(Node& node);
    void DeactivateTree(Node& node);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void QueueDestroy(Object& object);
    /// Destroys at once: OnDisable and OnDestroy, then frees. Only outside component callbacks.
    void DestroyNow(Object& object);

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
    void CallOnEnabled(void (*call)(Component&));
    void RunStarts();
    void ProcessPendingLoad();
    void ProcessDestroyQueue();
    void CompactEnabled();
    Error LoadResolved(const PendingLoad& request);
    std::optional<SceneSource> FindSource(const std::string& path) const;
    void CommitScene(std::unique_ptr<Scene> scene);
    void DestroyTree(Node& node);
    void ShutdownComponentsOf(Node& node);
    void ShutdownComponent(Component& component);

    HostSettings _settings;
    TimeState _time;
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
    std::vector<Component*> _enabled;  // OnEnable'd components, in order of enabling
    std::vector<Component*> _toStart;
    std::vector<Ref<Object>> _destroyQueue;
    bool _holes = false;
    bool _inFrame = false;
    int _destroying = 0;  // inside DestroyNow: destructions asked for meanwhile wait their turn
    double _realStart = 0.0;
    double _lastFrameReal = 0.0;
    Host* _previous = nullptr;
};
