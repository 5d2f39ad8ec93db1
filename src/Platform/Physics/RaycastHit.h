#pragma once

#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

class Collider;
class Node;
class Rigidbody;

/// Where a ray met a collider.
struct RaycastHit {
    Vector3 point;            // world space
    Vector3 normal;           // the surface's unit normal there, world space
    float distance = 0.0f;    // from the ray's origin
    Collider* collider = nullptr;
    /// The texture coordinate of the point on boxes, quads and planes; (0, 0) on other shapes.
    Vector2 textureCoord;

    Node* node() const;
    Rigidbody* rigidbody() const;
};
