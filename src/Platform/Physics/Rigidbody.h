#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector3.h"

class PhysicsWorld;

/// Makes its node a body that the physics world moves: gravity, collisions with the colliders of
/// other nodes, drag. Its shape is made of the non-trigger colliders on its own node. A kinematic
/// body is not moved by the world; it goes where its node is put and pushes dynamic bodies.
///
/// At every physics step the world takes the node's pose and the body's velocities, simulates,
/// and writes the new pose back onto the node (dynamic bodies only).
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;          // linear damping, 0 … 1 per second
    float angularDrag = 0.05f;  // angular damping, 0 … 1 per second

    /// Units per second, world space.
    Vector3 velocity() const { return _velocity; }
    void SetVelocity(Vector3 value) { _velocity = value; }
    /// Radians per second about each world axis.
    Vector3 angularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(Vector3 value) { _angularVelocity = value; }
    /// The body's position: its node's world position.
    Vector3 position() const;
    /// Moves the body (and its node) at once, without passing through what lies between.
    void SetPosition(Vector3 value);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value) { isKinematic = value; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vector3 _velocity;
    Vector3 _angularVelocity;
    PhysicsWorld* _world = nullptr;
};
