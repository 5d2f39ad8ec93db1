/*
 * Finds where the decal lands with up to five raycasts: the centre's decides whether there is a
 * quad and gives the fallback depth, then four parallel ones place the corners. Nothing is kept
 * between calls.
 */
#include "Platform/Rendering/DecalProjector.h"

#include "Platform/Core/Node.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Serialization/TypeRegistry.h"

std::optional<std::array<Vector3, 4>> DecalProjector::ProjectedQuad() const {
    // Negating the whole test also turns away a NaN size, which `size.x <= 0` would let through.
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f))
        return std::nullopt;
    const Node& node = GetNode();
    const Quaternion rotation = node.GetRotation();
    const Vector3 origin = node.GetPosition();
    const Vector3 forward = rotation * Vector3::forward();
    RaycastHit hit;
    if (!Physics::Raycast(Ray(origin, forward), hit, size.z))
        return std::nullopt;
    // Copied out because the corner casts below reuse `hit`.
    const float depth = hit.distance;
    std::array<Vector3, 4> quad;
    const std::array<std::array<float, 2>, 4> corners{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector3 start = origin + rotation * Vector3(corners[i][0] * size.x, corners[i][1] * size.y, 0.0f);
        // With the centre's hit at 1.5, a corner whose ray misses lies 1.5 ahead of its start.
        quad[i] = Physics::Raycast(Ray(start, forward), hit, size.z) ? hit.point : start + forward * depth;
    }
    return quad;
}

void RegisterDecalProjector(TypeRegistry& registry) {
    registry.Register<DecalProjector>("DecalProjector")
        .Describe("Projects its material onto the surfaces in front of it: a box `size.x` × `size.y` metres across that reaches `size.z` metres from the node along its forward, turned with the node (its scale plays no part).")
        .Base<Renderer>().Fields(VONTRA_FIELDS(size));
}
