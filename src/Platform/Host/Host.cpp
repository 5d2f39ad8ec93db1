/*
 * Runs the application's world: it advances the clocks, calls components in a fixed order each
 * frame, and replaces one scene with the next. Frame() drives everything, and three shared lists
 * tie the parts together: enabled components, components waiting for Start, and objects waiting
 * for destruction. While _inFrame is set, destructions and load requests are only recorded, and
 * Frame() carries them out at set points, so callbacks never free what is being walked. Loads by
 * name or build index meet in LoadResolved, which finds and parses the scene before CommitScene
 * unloads the old one. Hosts can nest: each makes itself current when constructed and restores its
 * predecessor when destroyed.
 */
#include "Platform/Host/Host.h"

#include "Platform/Content/ContentBundle.h"
#include "Platform/Content/ContentPaths.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Lifecycle.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Log/Debug.h"
#include "Platform/Net/WebRequestPump.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Serialization/SceneFile.h"
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/ThreadPool.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The innermost live host, null when there is none. The pointer doesn't own the host.
Host* g_current = nullptr;
/// The enabled slot of a component that overrides no frame pass: it is counted, not listed.
constexpr int kIdleSlot = -2;

double WallSeconds() {
    using namespace std::chrono;
    // The steady clock never goes backwards, so differences between two readings can't be
    // negative. Its origin is arbitrary: only differences mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Host::Host(HostSettings settings) : _settings(settings), _physics(std::make_unique<PhysicsWorld>()) {
    RegisterPlatformTypes();
    // Kept so that the destructor can hand the current host, clock, input and physics back. Nested
    // hosts must therefore be destroyed in the reverse order of their creation.
    _previous = g_current;
    g_current = this;
    _time.fixedDeltaTime = settings.fixedDeltaTime;
    Time::SetState(&_time);
    InputState::SetCurrent(&_input);
    PhysicsWorld::SetCurrent(_physics.get());
    _realStart = WallSeconds();
    _lastFrameReal = _realStart;
    // A quit request left from an earlier run would make RunFrames stop before its first frame.
    Application::ClearQuitRequest();
}

Host::~Host() {
    // Scenes go first so that OnDisable and OnDestroy run while the host is still current.
    // Destructions asked for by those callbacks are not carried out: everything goes below.
    _inFrame = true;
    _routines.StopEverything();
    // The newest scene is shut down first, the persistent one last. Nodes stay allocated until
    // every tree has had its callbacks.
    for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it)
        for (const auto& root : (*it)->GetRootNodes())
            Lifecycle::ShutdownTree(*root);
    if (_persistent)
        for (const auto& root : _persistent->GetRootNodes())
            Lifecycle::ShutdownTree(*root);
    // The shutdown callbacks can start routines again, so they are stopped a second time before
    // the nodes are freed.
    _routines.StopEverything();
    _destroyQueue.clear();
    // Holds raw pointers into the scenes, so it is emptied before they are freed.
    _enabled.clear();
    _enabledIdle = 0;
    _toStart.clear();
    _scenes.clear();
    _persistent.reset();
    g_current = _previous;
    Time::SetState(_previous ? &_previous->_time : nullptr);
    InputState::SetCurrent(_previous ? &_previous->_input : nullptr);
    PhysicsWorld::SetCurrent(_previous ? _previous->_physics.get() : nullptr);
}

Host& Host::Current() {
    assert(g_current && "no host is running");
    return *g_current;
}

Host* Host::TryCurrent() { return g_current; }

// ---------------------------------------------------------------------------------------------
// Frames

void Host::AdvanceClocks() {
    // A frame rate of zero or less falls back to 60, which also keeps the division valid.
    double step = 1.0 / (_settings.frameRate > 0 ? _settings.frameRate : 60.0);
    if (_settings.realtime) {
        double now = WallSeconds();
        double elapsed = now - _lastFrameReal;
        // Sleeps for what is left of the frame: at 50 frames per second the step is 0.02 s, so
        // 0.005 s already spent leaves 0.015 s. The clock is read again because a sleep can last
        // longer than asked.
        if (elapsed < step) {
            std::this_thread::sleep_for(std::chrono::duration<double>(step - elapsed));
            now = WallSeconds();
            elapsed = now - _lastFrameReal;
        }
        _lastFrameReal = now;
        // The cap keeps a long stall from causing a burst of fixed steps: with a maximum of 0.1 s,
        // a 2 s stall advances game time by 0.1 s, while realtime still grows by the full 2 s.
        _time.deltaTime = std::min(elapsed, _settings.maximumDeltaTime);
        _time.realtime = now - _realStart;
    } else {
        _time.deltaTime = step;
        _time.realtime += step;
    }
    _time.time += _time.deltaTime;
    ++_time.frameCount;
}

void Host::Frame() {
    _inFrame = true;
    AdvanceClocks();
    WebRequestPump::Shared().Pump(_settings.realtime ? 0 : WebRequestPump::kSimulatedWaitMilliseconds);
    RunHooks(FramePhase::BeginFrame);

    double fixedStep = _time.fixedDeltaTime > 0 ? _time.fixedDeltaTime : 0.02;
    // Fixed time catches up with frame time in whole steps, so a frame may run none or several.
    // From zero, with 1/60 s frames and 0.02 s steps, the first frame runs none and the second
    // runs one; after six frames, at 0.1 s, five have run. The small tolerance keeps rounding
    // errors from delaying a step that falls exactly on the frame's time.
    while (_time.fixedTime + fixedStep <= _time.time + 1e-9) {
        _time.fixedTime += fixedStep;
        CallOnEnabled(&ComponentCalls::FixedUpdate, ComponentCalls::kFixedUpdate);
        _physics->Step(static_cast<float>(fixedStep));
        RunHooks(FramePhase::FixedStep);
    }

    RunHooks(FramePhase::Input);
    // Published after the Input hooks have run and before Start and Update.
    _input.Publish();
    // Comes before Update, so a component enabled during the previous frame gets its Start before
    // its first Update.
    RunStarts();
    CallOnEnabled(&ComponentCalls::Update, ComponentCalls::kUpdate);
    _routines.ResumeFrameStep();
    CallOnEnabled(&ComponentCalls::LateUpdate, ComponentCalls::kLateUpdate);
    // A requested scene replaces the old one once LateUpdate is over, so Render hooks already see
    // the new scene. Its components have not had Start yet, so the OnGUI pass below skips them
    // until the next frame.
    ProcessPendingLoad();
    RunHooks(FramePhase::Render);
    CallOnEnabled(&ComponentCalls::OnGUI, ComponentCalls::kOnGUI);
    _routines.ResumeEndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
    // Requests sent during the frame go out at its end rather than at the start of the next.
    WebRequestPump::Shared().Pump(0);
    // Destruction comes after the last hooks and routines of the frame, and before compaction,
    // because it leaves holes in the enabled list.
    ProcessDestroyQueue();
    CompactEnabled();
    _inFrame = false;

    // In simulated time, pool work queued by this frame is waited for before the next one begins.
    if (!_settings.realtime && _settings.waitForWorkers)
        ThreadPool::Shared().WaitIdle();
}

void Host::RunFrames(int count) {
    for (int i = 0; i < count && !Application::IsQuitRequested(); ++i)
        Frame();
}

// The condition is tested before each frame and once more after the last, so a maxFrames of 0
// still tests it once. It is tested ahead of the quit request, so a run that meets both returns
// true.
bool Host::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        if (Application::IsQuitRequested())
            return false;
        Frame();
    }
    return done();
}

int Host::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    int id = _nextHookId++;
    // Shared ownership lets RunHooks hold on to a hook while the list grows under it.
    _hooks.push_back(std::make_shared<Hook>(Hook{id, phase, std::move(hook)}));
    return id;
}

void Host::RemoveFrameHook(int id) {
    for (const auto& hook : _hooks)
        if (hook->id == id)
            hook->removed = true;
    // Erasing during RunHooks would shift the indices it walks by, so a removal made then only
    // sets the mark, and the outermost RunHooks erases the entry.
    if (_runningHooks == 0)
        std::erase_if(_hooks, [](const auto& hook) { return hook->removed; });
}

void Host::RunHooks(FramePhase phase) {
    // A hook may add hooks (they run from the next phase) or remove some (they run no more).
    ++_runningHooks;
    for (std::size_t i = 0, count = _hooks.size(); i < count; ++i) {
        std::shared_ptr<Hook> hook = _hooks[i];
        if (hook->phase == phase && !hook->removed)
            hook->run();
    }
    if (--_runningHooks == 0)
        std::erase_if(_hooks, [](const auto& hook) { return hook->removed; });
}

void Host::CallOnEnabled(void (*call)(Component&), unsigned char pass) {
    // Components enabled during this loop are appended and are not called until they start;
    // one whose class keeps the pass's empty default is not called at all.
    for (std::size_t i = 0, count = _enabled.size(); i < count; ++i) {
        // Null marks a component disabled since the last compaction.
        Component* component = _enabled[i];
        if (!component || !(Passes(*component) & pass) || !HasStarted(*component) || component->IsDestroyPending())
            continue;
        call(*component);
    }
}

void Host::RunStarts() {
    std::vector<Component*> starting;
    // Taking the list leaves an empty one behind: components enabled by a Start below are queued
    // there and wait for the next frame.
    starting.swap(_toStart);
    for (std::size_t i = 0; i < starting.size(); ++i) {
        Component* component = starting[i];
        if (!component)
            continue;
        // One disabled before its Start is queued again when it is enabled again.
        if (!component->IsActiveAndEnabled() || HasStarted(*component))
            continue;
        // Marked before the call, so a component that disables and enables itself inside Start
        // isn't queued again. The mark also skips the second entry of one that was enabled twice
        // before its Start.
        MarkStarted(*component);
        ComponentCalls::Start(*component);
    }
}

int Host::EnabledComponentCount() const {
    return _enabledIdle +
           static_cast<int>(std::count_if(_enabled.begin(), _enabled.end(), [](Component* c) { return c != nullptr; }));
}

// Closes the holes while keeping the call order, and updates each moved component's slot: [A,
// null, C] becomes [A, C], with C's slot going from 2 to 1. It must not run during CallOnEnabled,
// which walks the list by index.
void Host::CompactEnabled() {
    if (!_holes)
        return;
    std::size_t write = 0;
    for (std::size_t read = 0; read < _enabled.size(); ++read) {
        Component* component = _enabled[read];
        if (!component)
            continue;
        EnabledSlot(*component) = static_cast<int>(write);
        _enabled[write++] = component;
    }
    _enabled.resize(write);
    _holes = false;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Host::ComponentEnabled(Component& component) {
    // Decides where the component is kept: without frame passes it is only counted, otherwise its
    // slot is its index in _enabled. Either way it still gets a Start.
    Passes(component) = ComponentCalls::OverriddenPasses(component);
    if (Passes(component) == 0) {
        EnabledSlot(component) = kIdleSlot;
        ++_enabledIdle;
    } else {
        EnabledSlot(component) = static_cast<int>(_enabled.size());
        _enabled.push_back(&component);
    }
    if (!HasStarted(component))
        _toStart.push_back(&component);
}

void Host::ComponentDisabled(Component& component) {
    int& slot = EnabledSlot(component);
    if (slot == kIdleSlot)
        --_enabledIdle;
    // The entry is emptied rather than erased, so the other slots and any pass under way keep
    // valid indices. The pointer comparison makes sure that only this component's own entry is
    // cleared.
    if (slot >= 0 && slot < static_cast<int>(_enabled.size()) && _enabled[static_cast<std::size_t>(slot)] == &component) {
        _enabled[static_cast<std::size_t>(slot)] = nullptr;
        _holes = true;
    }
    slot = -1;
}

// Clears the component from the Start queue, which holds raw pointers and would otherwise keep one
// to a freed component.
void Host::ComponentShutdown(Component& component) {
    std::replace(_toStart.begin(), _toStart.end(), &component, static_cast<Component*>(nullptr));
}

// Outside a frame, and when no other destruction is running, the object is destroyed before this
// returns, so the caller must not use it afterwards.
void Host::QueueDestroy(Object& object) {
    _destroyQueue.emplace_back(&object);
    if (!_inFrame && _destroying == 0)
        ProcessDestroyQueue();
}

void Host::ProcessDestroyQueue() {
    // Callbacks may queue more objects while a batch is destroyed, so batches are taken until none
    // is left. An entry whose object has already gone, such as a child destroyed with its parent,
    // gives null and is skipped.
    while (!_destroyQueue.empty()) {
        std::vector<Ref<Object>> queue;
        queue.swap(_destroyQueue);
        for (Ref<Object>& ref : queue)
            if (Object* object = ref.get())
                DestroyNow(*object);
    }
}

void Host::DestroyNow(Object& object) {
    // OnDisable and OnDestroy may destroy other objects: those wait until this one is gone, so
    // that nothing is freed under the walk of this tree.
    ++_destroying;
    Lifecycle::DestroyNow(object);
    --_destroying;
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene* Host::ActiveScene() const { return _scenes.empty() ? nullptr : _scenes.back().get(); }

// Appends to the caller's list without clearing it; the persistent scene, if there is one, comes
// last.
void Host::LoadedScenes(std::vector<Scene*>& scenes) const {
    for (const auto& scene : _scenes)
        scenes.push_back(scene.get());
    if (_persistent)
        scenes.push_back(_persistent.get());
}

// Created on first use and kept apart from _scenes, so CommitScene doesn't unload it and it lasts
// as long as the host.
Scene& Host::PersistentScene() {
    if (!_persistent) {
        _persistent = std::make_unique<Scene>("DontDestroyOnLoad");
        Attach(*_persistent);
    }
    return *_persistent;
}

Scene& Host::SceneForNewNodes() {
    if (_scenes.empty()) {
        auto scene = std::make_unique<Scene>("Untitled");
        Attach(*scene);
        _scenes.push_back(std::move(scene));
    }
    return *_scenes.back();
}

void Host::SetProject(ProjectManifest manifest) { _project = std::move(manifest); }

int Host::AddSceneProvider(SceneProvider provider) {
    int id = _nextHookId++;
    _providers.emplace_back(id, std::move(provider));
    return id;
}

void Host::RemoveSceneProvider(int id) {
    std::erase_if(_providers, [id](const auto& entry) { return entry.first == id; });
}

// Outside a frame the scene loads at once, and a failure can be read only through TakeLoadError.
// During a frame the request is stored, and a later one replaces it.
void Host::RequestLoad(std::string nameOrPath) {
    if (!_inFrame) {
        (void)LoadSceneNow(nameOrPath);
        return;
    }
    _pendingLoad = PendingLoad{std::move(nameOrPath), -1};
}

void Host::RequestLoad(int buildIndex) {
    if (!_inFrame) {
        (void)LoadSceneNow(buildIndex);
        return;
    }
    _pendingLoad = PendingLoad{{}, buildIndex};
}

void Host::ProcessPendingLoad() {
    if (!_pendingLoad)
        return;
    PendingLoad request = std::move(*_pendingLoad);
    // Cleared before loading, so that a load requested by the new scene's Awake is kept for the
    // next frame.
    _pendingLoad.reset();
    (void)LoadResolved(request);
}

Error Host::LoadSceneNow(std::string_view nameOrPath) { return LoadResolved({std::string(nameOrPath), -1}); }

Error Host::LoadSceneNow(int buildIndex) { return LoadResolved({{}, buildIndex}); }

// Hands over the latest failure once. A later successful load doesn't clear it, so it stays until
// taken.
std::optional<Error> Host::TakeLoadError() {
    std::optional<Error> error = std::move(_loadError);
    // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
    _loadError.reset();
    return error;
}

// Looks in the providers in the order they were added, then in opened bundles, then on disk; the
// first match wins. `listed` says that the path comes from the project's own scene list.
std::optional<SceneSource> Host::FindSource(const std::string& path, bool listed) const {
    for (const auto& [id, provider] : _providers)
        if (std::optional<SceneSource> source = provider(path))
            return source;
    if (std::optional<ContentBundle::SceneText> scene = ContentBundle::FindScene(path))
        return SceneSource{std::move(scene->text), std::move(scene->displayPath), {}};
    std::filesystem::path file = path;
    if (file.is_relative() && !_project.root.empty())
        file = _project.root / file;
    if (!listed && !_project.root.empty()) {
        // A scene may ask for any path (a scene load bound to a button): only a file of the
        // project's or the streaming-assets folder is read.
        Result<ContentFile> found = ContentPaths::ResolveRead(path);
        if (!found || found->InBundle())
            return std::nullopt;
        file = found->file;
    } else if (std::error_code error; !std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // The folder is filled in only for scenes read from disk here; LoadResolved may take it as the
    // project root.
    return SceneSource{text.str(), file.string(), file.parent_path()};
}

Error Host::LoadResolved(const PendingLoad& request) {
    std::string path;
    int index = request.buildIndex;
    if (index >= 0) {
        // Indices start at 0, so a project with three scenes accepts 0 to 2.
        if (index >= static_cast<int>(_project.scenes.size())) {
            Error error{ErrorCode::NotFound,
                        "Scene with build index " + std::to_string(index) + " couldn't be loaded: the project has " +
                            std::to_string(_project.scenes.size()) + " scenes",
                        ""};
            Debug::LogError(error.ToString());
            _loadError = error;
            return error;
        }
        path = _project.scenes[static_cast<std::size_t>(index)];
    } else {
        // A name the project knows becomes its listed path and index; any other is used as a path,
        // with a negative index.
        index = _project.IndexOf(request.nameOrPath);
        path = index >= 0 ? _project.scenes[static_cast<std::size_t>(index)] : request.nameOrPath;
    }

    std::optional<SceneSource> source = FindSource(path, index >= 0);
    if (!source) {
        Error error{ErrorCode::NotFound, "Scene '" + (request.nameOrPath.empty() ? path : request.nameOrPath) +
                                             "' couldn't be loaded: no such scene in the project, an opened bundle or on disk",
                    ""};
        Debug::LogError(error.ToString());
        _loadError = error;
        return error;
    }
    // A scene file named to a host without a project is a project of its own folder, as on the
    // command line: what it names is read from there, and later loads it asks for stay inside.
    if (_project.root.empty() && !source->directory.empty())
        _project.root = std::filesystem::absolute(source->directory);
    // Parsed before anything is unloaded, so the running scene stays in place when the file can't
    // be read.
    Result<std::unique_ptr<Scene>> scene = SceneFile::Read(*source);
    if (!scene) {
        Error error = scene.error();
        Debug::LogError("Scene couldn't be loaded: " + error.ToString());
        _loadError = error;
        return error;
    }
    (*scene)->path = path;
    (*scene)->buildIndex = index;
    CommitScene(std::move(*scene));
    return {};
}

void Host::CommitSceneForTests(std::unique_ptr<Scene> scene) { CommitScene(std::move(scene)); }

void Host::CommitScene(std::unique_ptr<Scene> scene) {
    bool wasInFrame = _inFrame;
    _inFrame = true;  // destruction during the swap is deferred to the end of this step
    std::vector<std::unique_ptr<Scene>> old;
    // While the old trees shut down, _scenes is empty and ActiveScene() gives null.
    old.swap(_scenes);
    for (auto& oldScene : old)
        for (const auto& root : oldScene->GetRootNodes())
            Lifecycle::ShutdownTree(*root);
    old.clear();

    Scene* loaded = scene.get();
    _scenes.push_back(std::move(scene));
    Attach(*loaded);
    _time.levelLoadTime = _time.time;
    // A snapshot: an Awake may move a root away (DontDestroyOnLoad) or add one.
    std::vector<Ref<Node>> roots;
    for (const auto& root : loaded->GetRootNodes())
        roots.emplace_back(root.get());
    // A root destroyed by an earlier Awake gives a null reference and is skipped; inactive roots
    // are left alone.
    for (const Ref<Node>& root : roots)
        if (root && root->ActiveSelf())
            Lifecycle::ActivateTree(*root);
    // Listeners run after the roots are activated but with _inFrame still set, so a load or
    // destruction they ask for is deferred.
    _sceneLoaded.Invoke(*loaded, LoadSceneMode::Single);
    // Restored rather than cleared: inside a frame, the queue is left for the end of Frame().
    _inFrame = wasInFrame;
    if (!_inFrame)
        ProcessDestroyQueue();
}
