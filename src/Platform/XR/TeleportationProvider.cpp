/*
 * Carries out queued teleports by turning and moving the rig node. QueueTeleportRequest stamps
 * each request with the current frame, Update takes out the ones stamped earlier, and Carry
 * applies each: first the turn, then a move that puts the camera over the destination. The move
 * relies on the turn coming first, because turning the rig can shift the camera.
 */
#include "Platform/XR/TeleportationProvider.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"

#include <cmath>

bool TeleportationProvider::QueueTeleportRequest(TeleportRequest request) {
    if (!IsActiveAndEnabled())
        return false;
    _queue.push_back({request, Time::frameCount()});
    return true;
}

Node& TeleportationProvider::Rig() const {
    if (rig)
        return *rig;
    return GetNode().GetParent() ? *GetNode().GetParent() : GetNode();
}

void TeleportationProvider::Update() {
    // Requests of earlier frames; those queued during this frame wait for the next.
    std::vector<Pending> due;
    std::erase_if(_queue, [&due](const Pending& pending) {
        // A request queued in frame 10 stays while frameCount is 10 and is due from frame 11 on.
        if (pending.frame >= Time::frameCount())
            return false;
        due.push_back(pending);
        return true;
    });
    for (const Pending& pending : due)
        Carry(pending.request);
}

void TeleportationProvider::Carry(const TeleportRequest& request) {
    Node& rigNode = Rig();
    Camera* camera = rigCamera ? rigCamera.get() : rigNode.GetComponentInChildren<Camera>(true);
    // Without a camera the rig stands in for it: the offset below becomes zero and the rig itself
    // lands on the destination.
    const Node* eye = camera ? &camera->GetNode() : &rigNode;

    switch (request.matchOrientation) {
    case MatchOrientation::WorldSpaceUp: {
        auto yaw = [](Vector3 forward) { return std::atan2(forward.x, forward.z) * 57.29578f; };
        const Vector3 wanted = request.destinationRotation * Vector3::forward();
        const Vector3 looking = eye->Forward();
        // A direction straight up or down has no yaw, so the turn is skipped then; the move still
        // happens. Wanted (1, 0, 0) against looking (0, 0, 1) gives 90 - 0 = 90 degrees.
        if (std::hypot(wanted.x, wanted.z) > 1e-5f && std::hypot(looking.x, looking.z) > 1e-5f) {
            const Quaternion turn = Quaternion::AngleAxis(yaw(wanted) - yaw(looking), Vector3::up());
            // Turn about the camera's vertical, so the camera stays where it is while turning.
            const Vector3 pivot = eye->GetPosition();
            rigNode.SetPositionAndRotation(pivot + turn * (rigNode.GetPosition() - pivot), turn * rigNode.GetRotation());
        }
        break;
    }
    case MatchOrientation::TargetUp: {
        const Quaternion turn = Quaternion::FromToRotation(rigNode.Up(), request.destinationRotation * Vector3::up());
        rigNode.SetRotation(turn * rigNode.GetRotation());
        break;
    }
    case MatchOrientation::TargetUpAndForward:
        rigNode.SetRotation(request.destinationRotation);
        break;
    case MatchOrientation::None:
        break;
    }
    // The camera's feet on the destination: its offset from the rig, without the height above it.
    const Vector3 up = rigNode.Up();
    // Read after the turn. Rig at the origin, up (0, 1, 0), camera at (0.3, 1.6, 0.2): the offset
    // flattens to (0.3, 0, 0.2), so for destination (5, 0, 5) the rig goes to (4.7, 0, 4.8).
    Vector3 offset = eye->GetPosition() - rigNode.GetPosition();
    offset = offset - up * Vector3::Dot(offset, up);
    rigNode.SetPosition(request.destinationPosition - offset);
    ++_count;
}

void RegisterTeleportationProvider(TypeRegistry& registry) {
    registry.Register<TeleportationProvider>("TeleportationProvider")
        .Describe("Moves the learner's rig.")
        .Fields(VONTRA_FIELDS(rig, rigCamera))
        .Property("TeleportCount", &TeleportationProvider::TeleportCount);
}
