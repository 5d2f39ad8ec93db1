#pragma once

#include "Platform/Math/Ray.h"
#include "Platform/Math/Vector3.h"

#include <cstdint>
#include <memory>

class Collider;
class Rigidbody;
struct RaycastHit;

/// How much the simulation takes on, whatever the scenes hold.
struct PhysicsLimits {
    /// Bodies and lone colliders simulated ("physics.maxObjects"); those past it, in the order
    /// they were enabled, are left out, with an error.
    std::uint64_t maxObjects = 1024;
    /// Pairs of objects whose boxes overlap ("physics.maxPairs"); pairs past it don't collide.
    std::uint64_t maxPairs = 16384;
    /// The deployment settings named above when set, else the defaults.
    static PhysicsLimits FromSettings();
};

/// The physics scene of one host, on Bullet. Enabled colliders and rigid bodies add themselves;
/// the host steps it once per fixed step, after `FixedUpdate`:
/// 1. every node's world pose (and every body's velocities) is written to the simulation;
/// 2. the simulation advances by the fixed step;
/// 3. dynamic bodies' poses and velocities are written back onto their nodes;
/// 4. every component of a trigger's node gets `OnTriggerStay(other)` for each collider inside
///    the trigger, and every component of that collider's node gets `OnTriggerStay(trigger)`.
/// Raycasts see the poses of the last step, or of the frame's first raycast when nodes were moved
/// since (poses are taken again once per frame).
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The running host's world (an idle one when no host runs).
    static PhysicsWorld& Current();
    static void SetCurrent(PhysicsWorld* world);

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    Vector3 gravity{0.0f, -9.81f, 0.0f};

    /// One physics step of `deltaTime` seconds, with its trigger notifications.
    void Step(float deltaTime);
    /// The nearest hit along the ray within `maxDistance` on colliders whose node's layer is in
    /// `layerMask`; triggers only with `hitTriggers`.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers);
    /// Bullet's own closest-hit ray test on the same world, without our filtering or hit record
    /// (for measurements).
    bool RawRayTest(const Ray& ray, float maxDistance);
    int ColliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
