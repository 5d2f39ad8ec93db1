/*
 * Drives component callbacks as node trees become active, go inactive or are destroyed, and stops
 * exceptions they throw from reaching the walk. Walks over a tree go through EnableComponent and
 * DisableComponent, which keep the `_onEnabled` flag, the scene runner's records and the callback
 * in step. Destruction has two parts: marking only sets flags over a subtree, while DestroyNow
 * runs the shutdown callbacks and then frees. The flags are set before the callback they stand
 * for, because a callback may re-enter these functions.
 */
#include "Platform/Core/Lifecycle.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneRunner.h"
#include "Platform/Core/TreeVersion.h"
#include "Platform/Log/Debug.h"
#include "Platform/Routines/RoutineScheduler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>
#include <string>
#include <vector>

namespace {

/// Runs one callback; an exception escaping it is logged with the component and goes no further.
template <typename Call>
void Guarded(Component& component, const char* callback, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        // The name is read after the callback has failed, so the component must still exist at
        // that point, whatever the callback did.
        Debug::LogError(std::string(callback) + " of " + component.GetName() + " threw: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(callback) + " of " + component.GetName() + " threw");
    }
}

SceneRunner* RunnerOf(const Node& node) { return SceneRunner::Of(node); }

void StopRoutinesOf(Component& component) {
    // Without a runner for the node there are no routines to look up, so nothing is done.
    if (SceneRunner* runner = RunnerOf(component.GetNode()))
        runner->Routines().StopAll(&component);
}

}  // namespace

// Capturing by reference holds in these wrappers because Guarded runs the lambda before it
// returns.
void ComponentCalls::Awake(Component& c) { Guarded(c, "Awake", [&] { c.Awake(); }); }
void ComponentCalls::OnEnable(Component& c) { Guarded(c, "OnEnable", [&] { c.OnEnable(); }); }
void ComponentCalls::Start(Component& c) { Guarded(c, "Start", [&] { c.Start(); }); }
void ComponentCalls::Update(Component& c) { Guarded(c, "Update", [&] { c.Update(); }); }
void ComponentCalls::FixedUpdate(Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); }
void ComponentCalls::LateUpdate(Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); }
void ComponentCalls::OnDisable(Component& c) { Guarded(c, "OnDisable", [&] { c.OnDisable(); }); }
void ComponentCalls::OnDestroy(Component& c) { Guarded(c, "OnDestroy", [&] { c.OnDestroy(); }); }
void ComponentCalls::OnGUI(Component& c) { Guarded(c, "OnGUI", [&] { c.OnGUI(); }); }
void ComponentCalls::OnTriggerStay(Component& c, Collider& other) {
    Guarded(c, "OnTriggerStay", [&] { c.OnTriggerStay(other); });
}

namespace {

using FramePass = void (Component::*)();

#if defined(__GXX_ABI_VERSION)
/// The function a virtual call of `pass` on `c` reaches. GCC and clang follow the Itanium C++
/// ABI: a pointer to a virtual member function holds one plus the function's byte offset in the
/// virtual table, and an adjustment of `this`; the object's first word points at its table.
const void* Target(const Component& c, FramePass pass) {
    struct Representation {
        std::uintptr_t function;
        std::ptrdiff_t adjustment;
    } representation;
    // Stops the build if member pointers have another size, since the copy below would then read
    // the wrong words.
    static_assert(sizeof(representation) == sizeof(pass));
    std::memcpy(&representation, &pass, sizeof representation);
    // An even first word is a plain function address, so there is no table to consult.
    if ((representation.function & 1) == 0)
        return reinterpret_cast<const void*>(representation.function);
    const char* object = reinterpret_cast<const char*>(&c) + representation.adjustment;
    const void* const* table = *reinterpret_cast<const void* const* const*>(object);
    // Undoes the encoding: with 8-byte pointers, slot 3 is stored as 25, and (25 - 1) / 8 gives 3
    // again.
    return table[(representation.function - 1) / sizeof(void*)];
}
#endif

}  // namespace

unsigned char ComponentCalls::OverriddenPasses(const Component& c) {
#if defined(__GXX_ABI_VERSION)
    // What a component that overrides nothing reaches: the empty defaults. A component whose
    // table holds anything else there (its own function, or a thunk to it) is called.
    static const Component* const plain = new Component();
    static constexpr std::pair<FramePass, Pass> kPasses[] = {
        {&Component::FixedUpdate, kFixedUpdate}, {&Component::Update, kUpdate},
        {&Component::LateUpdate, kLateUpdate}, {&Component::OnGUI, kOnGUI}};
    // Collects one bit per pass that differs from the plain component: a class overriding only
    // Update and OnGUI gives 2 | 8 = 10.
    unsigned char passes = 0;
    for (const auto& [pass, bit] : kPasses)
        if (Target(c, pass) != Target(*plain, pass))
            passes |= bit;
    return passes;
#else
    (void)c;
    // With no known table layout every pass counts as overridden, which costs some empty calls but
    // misses no callback.
    return kAllPasses;
#endif
}

// Flag and runner are updated before OnEnable runs, so a callback that disables its own component
// gets a full DisableComponent. The flag is not tested here: callers check `_onEnabled` first, or
// OnEnable would run twice.
void Lifecycle::EnableComponent(Component& component) {
    component._onEnabled = true;
    if (SceneRunner* runner = RunnerOf(component.GetNode()))
        runner->ComponentEnabled(component);
    ComponentCalls::OnEnable(component);
}

void Lifecycle::DisableComponent(Component& component) {
    if (!component._onEnabled)
        return;
    // Cleared before the callback, so a nested call from within OnDisable returns at the test
    // above.
    component._onEnabled = false;
    if (SceneRunner* runner = RunnerOf(component.GetNode()))
        runner->ComponentDisabled(component);
    ComponentCalls::OnDisable(component);
}

void Lifecycle::ActivateTree(Node& node) {
    if (!node.ActiveInHierarchy() || !node.IsLive() || node._destroyPending)
        return;
    Ref<Node> alive(&node);
    // Indexed, with the size read anew each round, because a callback may add components and so
    // reallocate the vector.
    for (std::size_t i = 0; i < node._components.size(); ++i) {
        Component& component = *node._components[i];
        if (component._destroyPending)
            continue;
        if (!component._awoken) {
            // Set before the call, so that an Awake which toggles the node and re-enters this walk
            // doesn't run a second time.
            component._awoken = true;
            ComponentCalls::Awake(component);
        }
        if (!alive || !node.ActiveInHierarchy())
            return;  // Awake deactivated the node: the rest waits for the next activation
        // Tested after Awake, which may have disabled or destroyed the component, or had it
        // enabled through a nested walk.
        if (component._enabled && !component._onEnabled && !component._destroyPending)
            EnableComponent(component);
        if (!alive || !node.ActiveInHierarchy())
            return;
    }
    // A snapshot: an Awake may move children elsewhere or add some.
    std::vector<Ref<Node>> children;
    children.reserve(node._children.size());
    for (const auto& child : node._children)
        children.emplace_back(child.get());
    for (const Ref<Node>& child : children) {
        // An earlier sibling's callback may have destroyed, deactivated or moved this child. One
        // added meanwhile isn't in the snapshot; AddChild activates it.
        if (child && child->_activeSelf && child->GetParent() == &node)
            ActivateTree(*child);
        if (!alive || !node.ActiveInHierarchy())
            return;
    }
}

// Expects the node to be inactive already, so it doesn't test ActiveInHierarchy. Routines stop for
// disabled components too, and before OnDisable runs.
void Lifecycle::DeactivateTree(Node& node) {
    for (std::size_t i = 0; i < node._components.size(); ++i) {
        Component& component = *node._components[i];
        StopRoutinesOf(component);
        if (component._onEnabled)
            DisableComponent(component);
    }
    for (std::size_t i = 0; i < node._children.size(); ++i) {
        Node& child = *node._children[i];
        // A child whose own flag is off was inactive before this change, so its subtree has
        // nothing to disable.
        if (child._activeSelf)
            DeactivateTree(child);
    }
}

bool Lifecycle::MarkDestroyPending(Object& object) {
    if (object._destroyPending)
        return false;
    object._destroyPending = true;
    NoteTreeChanged();
    if (auto* node = dynamic_cast<Node*>(&object)) {
        // Only flags are set and no callback runs, so the order in which the stack visits nodes
        // doesn't matter.
        std::vector<Node*> stack{node};
        while (!stack.empty()) {
            Node* current = stack.back();
            stack.pop_back();
            current->_destroyPending = true;
            for (auto& component : current->_components)
                component->_destroyPending = true;
            for (auto& child : current->_children)
                stack.push_back(child.get());
        }
    }
    return true;
}

// OnDisable runs before the runner is told of the shutdown. OnDestroy is left to the callers,
// which decide when the whole tree is ready for it.
void Lifecycle::ShutdownComponent(Component& component) {
    StopRoutinesOf(component);
    if (component._onEnabled)
        DisableComponent(component);
    if (SceneRunner* runner = RunnerOf(component.GetNode()))
        runner->ComponentShutdown(component);
}

void Lifecycle::ShutdownTree(Node& node) {
    // OnDisable through the whole tree first, then OnDestroy through it.
    std::vector<Node*> order;
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* current = stack.back();
        stack.pop_back();
        order.push_back(current);
        // Pushed in reverse so that the first child is popped first: a root with children A
        // (holding A1) and B yields root, A, A1, B.
        for (auto it = current->_children.rbegin(); it != current->_children.rend(); ++it)
            stack.push_back(it->get());
    }
    // A separate pass, so by the time an OnDestroy runs, each component of the tree has been
    // through its shutdown.
    for (Node* current : order)
        for (std::size_t i = 0; i < current->_components.size(); ++i)
            ShutdownComponent(*current->_components[i]);
    for (Node* current : order)
        for (std::size_t i = 0; i < current->_components.size(); ++i) {
            Component& component = *current->_components[i];
            // A component that never got Awake gets no OnDestroy, and `_destroyed` keeps a later
            // walk over the same tree from repeating it.
            if (component._awoken && !component._destroyed) {
                component._destroyed = true;
                ComponentCalls::OnDestroy(component);
            }
            StopRoutinesOf(component);  // a routine started in OnDisable or OnDestroy
        }
}

void Lifecycle::DestroyNow(Object& object) {
    object._destroyPending = true;
    NoteTreeChanged();
    if (auto* node = dynamic_cast<Node*>(&object)) {
        ShutdownTree(*node);
        // Detaching hands over ownership, so the reset deletes the node with its subtree. With
        // neither parent nor scene the result is null and nothing is freed here.
        std::unique_ptr<Node> owned = node->DetachFromParent();
        owned.reset();
        return;
    }
    auto* component = dynamic_cast<Component*>(&object);
    if (!component)
        return;
    ShutdownComponent(*component);
    if (component->_awoken && !component->_destroyed) {
        component->_destroyed = true;
        ComponentCalls::OnDestroy(*component);
    }
    StopRoutinesOf(*component);
    if (component->_node) {
        auto& list = component->_node->_components;
        auto it = std::find_if(list.begin(), list.end(), [component](const auto& c) { return c.get() == component; });
        // Erasing the entry deletes the component, so `component` must not be used after this. It
        // happens after OnDestroy, which can still reach its node.
        if (it != list.end())
            list.erase(it);
        NoteTreeChanged();
    }
}
