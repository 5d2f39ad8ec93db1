#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

#include <optional>
#include <string_view>

class PhysicsWorld;
class Rigidbody;

/// The solid shape a collider gives the physics world, in the node's local frame (before the
/// node's scale, which the world applies).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
    float radius = 0.5f;                    // Sphere, Capsule
    float height = 2.0f;                    // Capsule: end to end, caps included
    int direction = 1;                      // Capsule: its axis, 0 = x, 1 = y, 2 = z
};

/// A shape on a node for the physics world: it stops rigid bodies and is hit by raycasts, or, as
/// a trigger, only tells who is inside it (`OnTriggerStay` of the components of both nodes, at
/// every physics step). It takes part while it is enabled and its node is active, with the node's
/// world pose, scale and layer.
///
/// A collider on the node of a rigid body moves with the body; any other collider is fixed where
/// its node is, and follows the node when the node is moved.
class Collider : public Component {
public:
    bool isTrigger = false;

    /// The rigid body on the collider's node or its nearest ancestor with one, or null.
    Rigidbody* attachedRigidbody() const;
    bool CompareTag(std::string_view tag) const;

    virtual ColliderShape Shape() const = 0;
    /// The texture coordinate (0…1) of a point on the collider's surface, in the node's local
    /// frame, with the surface's local normal there; none for shapes without one.
    virtual std::optional<Vector2> TextureCoordAt(Vector3 localPoint, Vector3 localNormal) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PhysicsWorld* _world = nullptr;
};
