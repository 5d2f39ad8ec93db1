/*
 * Finds where a ray through a screen point meets the active AR planes. `Raycast` intersects the
 * ray with each plane's infinite surface, drops points outside the plane's rectangle, and returns
 * the rest nearest first.
 */
#include "Platform/XR/ARRaycastManager.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/ARPlane.h"

#include <algorithm>
#include <cmath>

bool ARRaycastManager::Raycast(Vector2 screenPoint, std::vector<ARRaycastHit>& hits) const {
    hits.clear();
    Camera* camera = arCamera ? arCamera.get() : Camera::main();
    if (!camera)
        return false;
    const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    for (ARPlane* plane : FindObjectsOfType<ARPlane>()) {
        if (!plane->IsActiveAndEnabled())
            continue;
        const Node& node = plane->GetNode();
        const Vector3 normal = node.Up();
        const float facing = Vector3::Dot(ray.direction, normal);
        // A ray almost parallel to the plane has no usable crossing, and the division below would
        // blow up. The sign isn't tested, so planes are hit from either side.
        if (std::fabs(facing) < 1e-6f)
            continue;
        // From 2 above a level plane, looking straight down, this is -2 / -1 = 2; a negative
        // result lies behind the ray's origin.
        const float distance = Vector3::Dot(node.GetPosition() - ray.origin, normal) / facing;
        if (distance < 0.0f)
            continue;
        const Vector3 point = ray.GetPoint(distance);
        // In the node's own axes `size.y` limits z. A 1 by 1 plane takes -0.5 to 0.5 on both,
        // edges included.
        const Vector3 local = node.InverseTransformDirection(point - node.GetPosition());
        if (std::fabs(local.x) > plane->size.x * 0.5f || std::fabs(local.z) > plane->size.y * 0.5f)
            continue;
        hits.push_back({Pose(point, node.GetRotation()), Vector3::Distance(point, camera->GetNode().GetPosition()), plane});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const ARRaycastHit& a, const ARRaycastHit& b) { return a.distance < b.distance; });
    return !hits.empty();
}

void RegisterARRaycastManager(TypeRegistry& registry) {
    registry.Register<ARRaycastManager>("ARRaycastManager")
        .Describe("Casts rays from screen points against the detected planes (the active, enabled `ARPlane`s of the loaded scenes), through `arCamera` (else the main camera).")
        .Fields(VONTRA_FIELDS(arCamera));
}
