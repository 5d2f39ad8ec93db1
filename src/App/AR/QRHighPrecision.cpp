/*
 * Recomputes the origin's pose from the anchors each frame, so it follows them as they move. Null
 * anchors are left out of the average.
 */
#include "App/AR/QRHighPrecision.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

void QRHighPrecision::Update() {
    if (!p_origine)
        return;
    std::vector<Vector3> positions;
    for (const Ref<Node>& anchor : anchors)
        if (anchor)
            positions.push_back(anchor->GetPosition());
    if (positions.empty()) {
        if (!_warned)
            Debug::LogWarning("QRHighPrecision " + GetNode().GetName() + ": no anchors, the origin stays where it is");
        _warned = true;
        return;
    }
    Vector3 sum;
    for (const Vector3& position : positions)
        sum = sum + position;
    const Vector3 average = sum / static_cast<float>(positions.size());
    p_origine->SetPosition(average);
    // Both counts are tested because the order of the anchors gives the axes, and a null entry
    // would shift it. For (0,0,0), (0,1,0) and (1,0,0), up is (0,1,0) and facing is (0,0,-1).
    if (anchors.size() == 3 && positions.size() == 3) {
        const Vector3 up = positions[1] - positions[0];
        const Vector3 facing = Vector3::Cross(up, positions[2] - positions[0]);
        p_origine->LookAt(average + facing, up);
    }
}

void RegisterQRHighPrecision(TypeRegistry& registry) {
    registry.Register<QRHighPrecision>("QRHighPrecision")
        .Describe("Places `p_origine` at the average of its anchors' world positions every frame; with exactly three anchors a0, a1, a2 it also turns it to face (a1 − a0) × (a2 − a0), with a1 − a0 as up.")
        .Fields(VONTRA_FIELDS(p_origine, anchors));
}
