#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Serialization/EnumNames.h"

#include <vector>

class Camera;
class Node;

/// How a teleport turns the rig.
/// - `WorldSpaceUp`: the rig stays upright and turns about world up so that its camera looks the
///   way the destination's forward points (seen from above);
/// - `TargetUp`: the rig's up becomes the destination's up;
/// - `TargetUpAndForward`: the rig takes the destination's rotation;
/// - `None`: the rig keeps its rotation.
enum class MatchOrientation { WorldSpaceUp, TargetUp, TargetUpAndForward, None };
VONTRA_ENUM_NAMES(MatchOrientation, WorldSpaceUp, TargetUp, TargetUpAndForward, None)

struct TeleportRequest {
    Vector3 destinationPosition;
    Quaternion destinationRotation;
    float requestTime = 0.0f;
    MatchOrientation matchOrientation = MatchOrientation::WorldSpaceUp;
};

/// Moves the learner's rig. Requests are queued and carried out in the next frame, in order: the
/// rig (`rig`, else the provider's parent node, else its own) turns as the request says and moves
/// so that its camera (`rigCamera`, else the first camera under the rig) stands at the
/// destination: the camera's feet, the rig's own height, on the destination, the camera's height
/// above the rig kept.
class TeleportationProvider : public Component {
public:
    Ref<Node> rig;
    Ref<Camera> rigCamera;

    /// Queues the request; false when the provider is disabled or inactive.
    bool QueueTeleportRequest(TeleportRequest request);
    int PendingCount() const { return static_cast<int>(_queue.size()); }
    /// Teleports carried out so far.
    int TeleportCount() const { return _count; }
    Node& Rig() const;

protected:
    void Update() override;

private:
    void Carry(const TeleportRequest& request);

    struct Pending {
        TeleportRequest request;
        long long frame;
    };
    std::vector<Pending> _queue;
    int _count = 0;
};
