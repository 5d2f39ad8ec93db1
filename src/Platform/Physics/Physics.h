#pragma once

#include "Platform/Math/Ray.h"
#include "Platform/Math/Vector3.h"

#include <limits>

struct RaycastHit;

/// Queries and settings of the running host's physics world.
namespace Physics {

/// Layer 2 is "Ignore Raycast": rays cast with the default mask pass through its colliders.
inline constexpr int IgnoreRaycastLayer = 2;
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
inline constexpr int AllLayers = ~0;

/// The nearest collider along the ray within `maxDistance` whose node's layer is in `layerMask`
/// (bit n for layer n). Triggers are passed through unless `hitTriggers`: a trigger volume never
/// hides what lies behind it from a learner's tap. False, and `hit` untouched, when nothing is hit.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = DefaultRaycastLayers, bool hitTriggers = false);
bool Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = DefaultRaycastLayers);

Vector3 gravity();
void SetGravity(Vector3 value);

}  // namespace Physics
