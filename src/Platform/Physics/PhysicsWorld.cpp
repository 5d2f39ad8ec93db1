/*
 * Runs the node scene through Bullet. Enabled colliders and bodies register as pointers, and each
 * change marks the world dirty; the next `Sync` then rebuilds the Bullet objects, and otherwise
 * only copies the nodes' state into them. `Step` goes through sync, simulation, read-back of the
 * dynamic bodies and trigger calls, in that order. `Raycast` syncs at need and maps Bullet's hit
 * back to a collider through the `PhysicsObject` that the Bullet object points to. Registered
 * pointers aren't owned, so whatever is added must be removed before it is destroyed.
 */
#include "Platform/Physics/PhysicsWorld.h"

#include "Platform/Core/Lifecycle.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Ref.h"
#include "Platform/Log/Debug.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Services/Application.h"
#include "Platform/Time/Time.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

PhysicsWorld* g_current = nullptr;

// Rays longer than this are cut: Bullet's ray test loses precision over huge lengths.
constexpr float kLongestRay = 100000.0f;

btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBullet(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBullet(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

/// The collider's shape with the node's scale applied, centred on its own origin.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape, Vector3 scale) {
    // A mirrored node has a negative scale, which must not give a negative extent or radius.
    scale = Abs(scale);
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        Vector3 half(shape.halfExtents.x * scale.x, shape.halfExtents.y * scale.y, shape.halfExtents.z * scale.z);
        // A margin no thicker than the thinnest side, so flat boxes stay flat.
        const float margin = std::min({0.04f, half.x, half.y, half.z});
        auto box = std::make_unique<btBoxShape>(ToBullet(half));
        // Set after construction, because Bullet's box takes the margin out of its half extents
        // and `setMargin` adjusts them to keep the outer size. A half thickness of 0.0005 gives a
        // margin of 0.0005 instead of 0.04; the floor keeps the margin above zero for a side
        // scaled to nothing.
        box->setMargin(std::max(margin, 1e-5f));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        // A sphere can't be stretched, so the largest axis wins: radius 0.5 under scale (1, 3, 2)
        // becomes 1.5.
        return std::make_unique<btSphereShape>(shape.radius * std::max({scale.x, scale.y, scale.z}));
    case ColliderShape::Kind::Capsule: {
        const float axisScale = shape.direction == 0 ? scale.x : shape.direction == 1 ? scale.y : scale.z;
        const float across = shape.direction == 0 ? std::max(scale.y, scale.z)
                             : shape.direction == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
        const float radius = shape.radius * across;
        // Bullet's capsule height is the distance between the centres of the caps, so both radii
        // come off. Height 2 and radius 0.5 leave a cylinder of 1; along y under scale (2, 1, 1)
        // the radius becomes 1, nothing is left between the caps, and the capsule turns into a
        // sphere.
        const float cylinder = std::max(0.0f, shape.height * axisScale - 2.0f * radius);
        if (shape.direction == 0)
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        if (shape.direction == 2)
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    }
    return nullptr;
}

// The sign of the scale is kept here, unlike in `MakeShape`: on a mirrored node a collider's
// centre moves to the other side.
Vector3 Scaled(Vector3 v, Vector3 scale) { return {v.x * scale.x, v.y * scale.y, v.z * scale.z}; }

}  // namespace

/// One object of the simulation: a body with its node's colliders, or a lone collider.
struct PhysicsObject {
    Ref<Rigidbody> body;                  // null for a lone collider
    std::vector<Ref<Collider>> colliders; // a body's colliders in child order of its shape
    // Owned here, since neither the compound nor the collision object owns its shapes. Members are
    // destroyed in reverse order, so the object goes first, then the compound, then the children
    // it points to.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
    Node* node = nullptr;
    // The scale the shapes were built with; `Sync` rebuilds when the node's differs.
    Vector3 scale;
    bool trigger = false;
    bool dynamic = false;
    // The pose at the last sync or read-back; a node that differs from it was moved by something
    // other than the simulation.
    Vector3 lastPosition;
    Quaternion lastRotation;

    Collider* ColliderAt(int childIndex) const {
        if (colliders.empty())
            return nullptr;
        // Bullet gives -1 for a shape outside a compound. That, like any index out of range, means
        // the first collider, which is the only one when there is no compound.
        std::size_t index = childIndex >= 0 && static_cast<std::size_t>(childIndex) < colliders.size()
                                ? static_cast<std::size_t>(childIndex) : 0;
        return colliders[index].get();
    }
};

/// Keeps the broadphase's pairs under the limit: a pair past it is not made (its objects don't
/// touch), so the contacts kept, and their memory, stay bounded however the objects pile up.
struct PairLimit : btOverlapFilterCallback {
    btOverlappingPairCache* cache = nullptr;
    std::uint64_t maxPairs = 0;
    bool refused = false;

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const bool collides = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                              (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
        if (!collides)
            return false;
        // Pairs already made are offered again at every step: only a new one is refused.
        if (cache && static_cast<std::uint64_t>(cache->getNumOverlappingPairs()) >= maxPairs && !cache->findPair(a, b)) {
            // The override has to be const, so the note for `Step` goes through a cast. With a
            // limit of 2 and two pairs made, a third is refused while the first two go on
            // colliding.
            const_cast<PairLimit*>(this)->refused = true;
            return false;
        }
        return true;
    }
};

// Read again at every rebuild, not once at start-up.
PhysicsLimits PhysicsLimits::FromSettings() {
    PhysicsLimits limits;
    limits.maxObjects = Application::CountSetting("physics.maxObjects", limits.maxObjects);
    limits.maxPairs = Application::CountSetting("physics.maxPairs", limits.maxPairs);
    return limits;
}

struct PhysicsWorld::Impl {
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    // Starts true, so that the first `Sync` rebuilds and thereby creates the world.
    bool dirty = true;
    std::int64_t syncedFrame = -1;

    // The world uses the four parts declared before it without owning them; coming after them, it
    // is destroyed before them.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<PhysicsObject>> objects;
    PairLimit pairLimit;
    /// What the last rebuild left out past the object limit, so that it is told once.
    std::size_t leftOut = 0;
    // Stays set once raised, so the pair limit is reported once in the life of this world.
    bool pairsReported = false;

    void EnsureWorld() {
        if (world)
            return;
        configuration = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                          configuration.get());
        // The callback looks pairs up in the same cache that consults it, so the two are joined
        // before any object is added.
        pairLimit.cache = broadphase->getOverlappingPairCache();
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&pairLimit);
    }

    // The objects must leave the Bullet world while both still exist, so this runs before the
    // members are destroyed.
    ~Impl() { Clear(); }

    void Clear() {
        for (auto& entry : objects)
            if (world && entry->object) {
                // A rigid body needs its own call, which also takes it off the world's separate
                // list of bodies.
                if (auto* rigid = btRigidBody::upcast(entry->object.get()))
                    world->removeRigidBody(rigid);
                else
                    world->removeCollisionObject(entry->object.get());
            }
        objects.clear();
    }

    // `offset` is in the node's local frame. A lone collider's Bullet object sits at its shape's
    // centre, while a body's sits at its node.
    static btTransform PoseOf(const Node& node, Vector3 offset = {}) {
        return btTransform(ToBullet(node.GetRotation()), ToBullet(node.TransformPoint(offset)));
    }

    void Rebuild(Vector3 gravity) {
        EnsureWorld();
        Clear();
        world->setGravity(ToBullet(gravity));
        const PhysicsLimits limits = PhysicsLimits::FromSettings();
        pairLimit.maxPairs = limits.maxPairs;
        // Each node's solid colliders, in order, found once.
        std::unordered_map<const Node*, std::vector<Collider*>> solidOn;
        for (Collider* collider : colliders)
            if (!collider->isTrigger)
                solidOn[&collider->GetNode()].push_back(collider);
        // Colliders already accounted for by a body, whether simulated or left out; the second
        // loop passes over them.
        std::unordered_set<const Collider*> onBodies;
        std::size_t wanted = 0;
        // Counts refused objects too, so that the message below can give the total.
        auto admit = [&] { return ++wanted <= limits.maxObjects; };
        for (Rigidbody* body : bodies) {
            if (!admit()) {
                for (Collider* collider : solidOn[&body->GetNode()])
                    onBodies.insert(collider);  // left out with their body
                continue;
            }
            auto entry = std::make_unique<PhysicsObject>();
            entry->body = Ref<Rigidbody>(body);
            entry->node = &body->GetNode();
            entry->scale = entry->node->GetLossyScale();
            btCollisionShape* bodyShape = nullptr;
            const std::vector<Collider*>& solid = solidOn[entry->node];
            const bool single = solid.size() == 1 && solid.front()->Shape().center == Vector3();
            if (!single)
                entry->compound = std::make_unique<btCompoundShape>();
            for (Collider* collider : solid) {
                ColliderShape shape = collider->Shape();
                entry->shapes.push_back(MakeShape(shape, entry->scale));
                if (entry->compound) {
                    // Bullet takes a body's origin as its centre of mass, so the body turns about
                    // its node's position wherever its colliders lie.
                    btTransform local(btQuaternion::getIdentity(), ToBullet(Scaled(shape.center, entry->scale)));
                    entry->compound->addChildShape(local, entry->shapes.back().get());
                }
                entry->colliders.emplace_back(collider);
                onBodies.insert(collider);
            }
            // A body of one collider at its origin has that shape itself: a compound would cost
            // a pair cache per touching pair.
            bodyShape = entry->compound ? static_cast<btCollisionShape*>(entry->compound.get()) : entry->shapes.front().get();
            // Bullet reads a mass of 0 as immovable, so a body without a positive mass is handled
            // as kinematic: its node drives it, and `ReadBack` passes over it.
            const bool kinematic = body->isKinematic || body->mass <= 0.0f;
            const btScalar mass = kinematic ? 0.0f : body->mass;
            btVector3 inertia(0, 0, 0);
            // A body without solid colliders has an empty compound and keeps an inertia of zero,
            // which Bullet takes as no turning under torque.
            if (!kinematic && !solid.empty())
                bodyShape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bodyShape, inertia);
            info.m_startWorldTransform = PoseOf(*entry->node);
            auto rigid = std::make_unique<btRigidBody>(info);
            entry->dynamic = !kinematic;
            if (kinematic) {
                rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                // Bullet must not put this body to sleep, as its node may move it at any time.
                rigid->setActivationState(DISABLE_DEACTIVATION);
            }
            // Hits and overlaps find their way back through this pointer. The entry lives on the
            // heap, so its address survives the growth of `objects`.
            rigid->setUserPointer(entry.get());
            // Kinematic bodies skip static and kinematic objects, since a contact could move
            // neither side.
            world->addRigidBody(rigid.get(), kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
                                kinematic ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^ btBroadphaseProxy::KinematicFilter
                                          : btBroadphaseProxy::AllFilter);
            entry->object = std::move(rigid);
            entry->lastPosition = entry->node->GetPosition();
            entry->lastRotation = entry->node->GetRotation();
            objects.push_back(std::move(entry));
        }
        for (Collider* collider : colliders) {
            // The order of the tests matters: a collider that belongs to a body is already covered
            // by the body's place and must not count towards the limit itself.
            if (onBodies.contains(collider) || !admit())
                continue;
            auto entry = std::make_unique<PhysicsObject>();
            entry->node = &collider->GetNode();
            entry->scale = entry->node->GetLossyScale();
            // A trigger on a body's node comes here too, since bodies take in solid colliders
            // only; it gets its node's pose at each sync.
            entry->trigger = collider->isTrigger;
            entry->colliders.emplace_back(collider);
            entry->shapes.push_back(MakeShape(collider->Shape(), entry->scale));
            entry->object = std::make_unique<btCollisionObject>();
            entry->object->setCollisionShape(entry->shapes.back().get());
            entry->object->setWorldTransform(PoseOf(*entry->node, collider->Shape().center));
            entry->object->setUserPointer(entry.get());
            int group = btBroadphaseProxy::StaticFilter;
            int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
            if (entry->trigger) {
                entry->object->setCollisionFlags(entry->object->getCollisionFlags() |
                                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
                // Triggers don't meet each other, but the masks let them meet bodies of both kinds
                // and solid lone colliders.
                group = btBroadphaseProxy::SensorTrigger;
                mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
            }
            world->addCollisionObject(entry->object.get(), group, mask);
            objects.push_back(std::move(entry));
        }
        // With a limit of 3, two bodies and two lone colliders make 4 wanted, so 1 is over: the
        // last collider, since bodies are admitted first.
        const std::size_t over = wanted > limits.maxObjects ? wanted - limits.maxObjects : 0;
        // Each added or removed collider leads to a rebuild, which would log the same excess
        // again; only a changed number is told.
        if (over > 0 && over != leftOut)
            Debug::LogError("Physics: the scenes hold " + std::to_string(wanted) + " bodies and colliders, more than the " +
                            std::to_string(limits.maxObjects) +
                            " the simulation takes (physics.maxObjects); the last " + std::to_string(over) +
                            " are left out of it");
        leftOut = over;
        dirty = false;
    }

    /// Takes the nodes' poses (and the bodies' settings and velocities) into the simulation.
    void Sync(Vector3 gravity) {
        // Objects of a dirty world may name removed colliders: they are rebuilt unread.
        bool rescaled = false;
        // A new scale, kinematic state or trigger state changes what was built, not just where it
        // is. `dynamic` equal to the body's present kinematic state means that it has flipped:
        // built dynamic (true), now kinematic (true).
        for (const auto& entry : objects)
            rescaled = rescaled || dirty || !(entry->node->GetLossyScale() == entry->scale) ||
                       (entry->body && entry->dynamic == (entry->body->isKinematic || entry->body->mass <= 0.0f)) ||
                       (!entry->body && entry->trigger != entry->colliders.front()->isTrigger);
        if (dirty || rescaled)
            Rebuild(gravity);
        // This overwrites the gravity of the active bodies, so it comes before the loop that sets
        // each dynamic body's own.
        world->setGravity(ToBullet(gravity));
        for (const auto& entry : objects) {
            if (entry->body) {
                auto* rigid = btRigidBody::upcast(entry->object.get());
                Rigidbody& body = *entry->body;
                const Vector3 position = entry->node->GetPosition();
                const Quaternion rotation = entry->node->GetRotation();
                const bool moved = !(position == entry->lastPosition) || !(rotation == entry->lastRotation);
                btTransform pose(ToBullet(rotation), ToBullet(position));
                rigid->setWorldTransform(pose);
                rigid->setInterpolationWorldTransform(pose);
                if (entry->dynamic) {
                    // `ReadBack` leaves both sides equal, so a difference means the component's
                    // velocity was set since. A freshly rebuilt body starts at zero and gets its
                    // velocity back here.
                    const bool pushed = !(FromBullet(rigid->getLinearVelocity()) == body._velocity) ||
                                        !(FromBullet(rigid->getAngularVelocity()) == body._angularVelocity);
                    rigid->setLinearVelocity(ToBullet(body._velocity));
                    rigid->setAngularVelocity(ToBullet(body._angularVelocity));
                    // Bullet's damping is the share of velocity lost per second: 0.2 leaves 0.8 of
                    // it after one second, and a drag above 1 counts as 1.
                    rigid->setDamping(std::clamp(body.drag, 0.0f, 1.0f), std::clamp(body.angularDrag, 0.0f, 1.0f));
                    rigid->setGravity(body.useGravity ? ToBullet(gravity) : btVector3(0, 0, 0));
                    // Bullet may have put the body to sleep, and a sleeping body would not act on
                    // its new pose or velocity.
                    if (moved || pushed)
                        rigid->activate(true);
                }
                entry->lastPosition = position;
                entry->lastRotation = rotation;
            } else {
                entry->object->setWorldTransform(PoseOf(*entry->node, entry->colliders.front()->Shape().center));
            }
        }
        // Poses written directly leave the broadphase's bounds behind, and rays and contact tests
        // look there first.
        world->updateAabbs();
        syncedFrame = Time::frameCount();
    }

    void ReadBack() {
        for (const auto& entry : objects) {
            // Lone colliders and kinematic bodies are driven by their nodes, so nothing comes back
            // from them.
            if (!entry->body || !entry->dynamic)
                continue;
            auto* rigid = btRigidBody::upcast(entry->object.get());
            const btTransform& pose = rigid->getWorldTransform();
            entry->node->SetPositionAndRotation(FromBullet(pose.getOrigin()), FromBullet(pose.getRotation()));
            entry->body->_velocity = FromBullet(rigid->getLinearVelocity());
            entry->body->_angularVelocity = FromBullet(rigid->getAngularVelocity());
            // Read from the node instead of from Bullet, because the next `Sync` compares with
            // what the node returns; a rounding difference would look like a move and keep waking
            // the body.
            entry->lastPosition = entry->node->GetPosition();
            entry->lastRotation = entry->node->GetRotation();
        }
    }

    struct Overlaps : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        std::vector<std::pair<const PhysicsObject*, int>> found;  // object, child index

        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                                 const btCollisionObjectWrapper* b, int, int indexB) override {
            // Bullet also reports points that are merely close, with a positive distance; only
            // touching or overlapping ones count.
            if (point.getDistance() > 0)
                return 0;
            const bool selfIsA = a->getCollisionObject() == self;
            const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
            // The wrapper's index is the child's place in its compound, which is what `ColliderAt`
            // expects.
            const int child = selfIsA ? b->m_index : a->m_index;
            (void)indexA;
            (void)indexB;
            auto* entry = static_cast<const PhysicsObject*>(other->getUserPointer());
            // Two shapes can share several contact points, but each child is noted once per
            // trigger.
            if (entry && std::find(found.begin(), found.end(), std::make_pair(entry, child)) == found.end())
                found.emplace_back(entry, child);
            return 0;
        }
    };

    void NotifyTriggers() {
        struct Pair {
            Ref<Collider> trigger;
            Ref<Collider> other;
        };
        // All overlaps are gathered before the first call, because a called component may disable
        // or destroy colliders.
        std::vector<Pair> pairs;
        for (const auto& entry : objects) {
            if (!entry->trigger)
                continue;
            Overlaps overlaps;
            overlaps.self = entry->object.get();
            // The contact test goes by the callback's own filter, so the trigger's group and mask
            // from `Rebuild` are repeated here.
            overlaps.m_collisionFilterGroup = btBroadphaseProxy::SensorTrigger;
            overlaps.m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
            world->contactTest(entry->object.get(), overlaps);
            for (const auto& [other, child] : overlaps.found)
                if (Collider* collider = other->ColliderAt(child))
                    pairs.push_back({entry->colliders.front(), Ref<Collider>(collider)});
        }
        auto tell = [](Collider& receiver, Collider& about) {
            // Copied first, since a called component may add others to the node and disturb a loop
            // over its own list.
            std::vector<Component*> components;
            for (const auto& component : receiver.GetNode().Components())
                components.push_back(component.get());
            Ref<Collider> aboutRef(&about);
            for (Component* component : components)
                if (aboutRef && component->IsActiveAndEnabled())
                    ComponentCalls::OnTriggerStay(*component, about);
        };
        for (const Pair& pair : pairs) {
            if (pair.trigger && pair.other && pair.trigger->IsActiveAndEnabled() && pair.other->IsActiveAndEnabled())
                tell(*pair.trigger, *pair.other);
            // Asked again, as the first call may have disabled or destroyed either collider.
            if (pair.trigger && pair.other && pair.trigger->IsActiveAndEnabled() && pair.other->IsActiveAndEnabled())
                tell(*pair.other, *pair.trigger);
        }
    }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Otherwise `Current` would hand out a destroyed world.
    if (g_current == this)
        g_current = nullptr;
}

PhysicsWorld& PhysicsWorld::Current() {
    static PhysicsWorld idle;
    return g_current ? *g_current : idle;
}

void PhysicsWorld::SetCurrent(PhysicsWorld* world) { g_current = world; }

void PhysicsWorld::Add(Collider& collider) {
    _impl->colliders.push_back(&collider);
    _impl->dirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    std::erase(_impl->colliders, &collider);
    // The Bullet object stays until the next sync. Its entry may name a destroyed collider by
    // then, and the flag makes `Sync` rebuild without reading it.
    _impl->dirty = true;
}

void PhysicsWorld::Add(Rigidbody& body) {
    _impl->bodies.push_back(&body);
    _impl->dirty = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    std::erase(_impl->bodies, &body);
    _impl->dirty = true;
}

int PhysicsWorld::ColliderCount() const { return static_cast<int>(_impl->colliders.size()); }

void PhysicsWorld::Step(float deltaTime) {
    // Once a Bullet world exists the step runs even with nothing registered, so that the objects
    // of the last removed colliders are cleared out.
    if (_impl->colliders.empty() && _impl->bodies.empty() && !_impl->world)
        return;
    _impl->Sync(gravity);
    // With zero substeps Bullet advances once by exactly `deltaTime`, instead of splitting the
    // time into fixed steps and interpolating the rest.
    _impl->world->stepSimulation(deltaTime, 0, deltaTime);
    if (_impl->pairLimit.refused && !_impl->pairsReported)
        Debug::LogError("Physics: more than " + std::to_string(_impl->pairLimit.maxPairs) +
                        " pairs of objects touch (physics.maxPairs); the pairs past it don't collide");
    _impl->pairsReported = _impl->pairsReported || _impl->pairLimit.refused;
    _impl->pairLimit.refused = false;
    _impl->ReadBack();
    // Comes after the read-back, so that components see the nodes where this step has put them.
    _impl->NotifyTriggers();
    _impl->syncedFrame = Time::frameCount();
}

namespace {

/// The closest hit on objects that pass the layer mask and the trigger choice.
struct FilteredClosest : btCollisionWorld::RayResultCallback {
    int layerMask = -1;
    bool hitTriggers = false;
    const btCollisionObject* object = nullptr;
    int child = -1;
    btVector3 normal;

    // Bullet's own groups and masks play no part here; only the trigger choice and the layer
    // decide. With the mask ~(1 << 2), a node on layer 2 gives 0 and the ray passes through it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* candidate = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* entry = static_cast<const PhysicsObject*>(candidate->getUserPointer());
        if (!entry)
            return false;
        if (entry->trigger && !hitTriggers)
            return false;
        // The `& 31` keeps the shift within the 32 bits of the mask.
        return (layerMask & (1 << (entry->node->layer & 31))) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Hits don't arrive in order of distance, so a farther one is dropped; the fraction
        // returned tells Bullet how much of the ray still matters.
        if (result.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        object = result.m_collisionObject;
        // For a compound, Bullet puts the child's index into the triangle index. A plain shape
        // brings no shape info and gives -1, which `ColliderAt` turns into the first collider.
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers) {
    if (_impl->colliders.empty())
        return false;
    // Rays share the frame's last sync, so a node moved after it is seen only at the next one,
    // while an added or removed collider forces a sync at once.
    if (_impl->dirty || !_impl->world || _impl->syncedFrame != Time::frameCount())
        _impl->Sync(gravity);
    const float length = std::min(maxDistance, kLongestRay);
    // Written as a negation so that a NaN distance is turned away along with zero and negative
    // ones.
    if (!(length > 0.0f))
        return false;
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 to = ToBullet(ray.origin + ray.direction * length);
    FilteredClosest closest;
    closest.layerMask = layerMask;
    closest.hitTriggers = hitTriggers;
    _impl->world->rayTest(from, to, closest);
    if (!closest.object)
        return false;
    // Not null, since `needsCollision` turns away objects without an entry.
    auto* entry = static_cast<const PhysicsObject*>(closest.object->getUserPointer());
    Collider* collider = entry->ColliderAt(closest.child);
    if (!collider)
        return false;
    // Cleared first, so that an earlier hit's texture coordinate doesn't linger when this shape
    // has none.
    hit = RaycastHit{};
    hit.collider = collider;
    // The fraction is a share of the whole ray: with a `maxDistance` of 20, a hit at 0.25 lies at
    // distance 5.
    hit.distance = static_cast<float>(closest.m_closestHitFraction) * length;
    hit.point = ray.GetPoint(hit.distance);
    hit.normal = FromBullet(closest.normal.normalized());
    const Node& node = collider->GetNode();
    if (std::optional<Vector2> uv = collider->TextureCoordAt(node.InverseTransformPoint(hit.point),
                                                             node.InverseTransformDirection(hit.normal)))
        hit.textureCoord = *uv;
    return true;
}

// Tests the Bullet world as the last sync left it, without taking in moved nodes and without the
// layer and trigger choices of `Raycast`. The answer is false until a first sync has built the
// world.
bool PhysicsWorld::RawRayTest(const Ray& ray, float maxDistance) {
    if (!_impl->world)
        return false;
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 to = ToBullet(ray.origin + ray.direction * std::min(maxDistance, kLongestRay));
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    _impl->world->rayTest(from, to, closest);
    return closest.hasHit();
}
