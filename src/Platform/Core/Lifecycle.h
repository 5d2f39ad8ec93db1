#pragma once

class Component;
class Node;
class Object;

/// The scene graph's lifecycle walk: Awake and OnEnable as a tree becomes active, OnDisable as
/// it stops, OnDisable then OnDestroy through a tree that goes away. Each component callback is
/// guarded: an exception escaping it is logged with the component's name and goes no further.
/// The bookkeeping of enabled components and routines is the node's scene runner's.
struct Lifecycle {

/// Awake (once) and OnEnable for every enabled component of an active, live tree, parents
/// first and in child order. Stops where a callback deactivates or destroys the node.
static void ActivateTree(Node& node);
/// OnDisable for every enabled component below `node`; their routines stop.
static void DeactivateTree(Node& node);
/// OnEnable of one component, whose node is active and live.
static void EnableComponent(Component& component);
/// OnDisable of one component, if it is enabled and active.
static void DisableComponent(Component& component);

/// Treats the object (and, for a node, everything below it) as destroyed from now on: no more
/// frame callbacks, routine steps or queries. False when it was already.
static bool MarkDestroyPending(Object& object);
/// Destroys at once: OnDisable through the tree, then OnDestroy, then frees it (a node is taken
/// out of its parent or scene; a component off its node). Only outside component callbacks.
static void DestroyNow(Object& object);
/// OnDisable then OnDestroy through the tree, without freeing it (scene unloads, shutdown).
static void ShutdownTree(Node& node);

private:
    static void ShutdownComponent(Component& component);
};

/// The component callbacks, guarded; the frame loop and the lifecycle walk are their callers.
class Collider;

struct ComponentCalls {
    static void Awake(Component& c);
    static void OnEnable(Component& c);
    static void Start(Component& c);
    static void Update(Component& c);
    static void FixedUpdate(Component& c);
    static void LateUpdate(Component& c);
    static void OnDisable(Component& c);
    static void OnDestroy(Component& c);
    static void OnGUI(Component& c);
    static void OnTriggerStay(Component& c, Collider& other);

    /// The frame passes whose callback a component's class overrides (a set of `Pass` bits):
    /// the frame loop calls no other, since the defaults do nothing.
    enum Pass : unsigned char { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kOnGUI = 8, kAllPasses = 15 };
    static unsigned char OverriddenPasses(const Component& c);
};
