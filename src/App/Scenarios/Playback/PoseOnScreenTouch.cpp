/*
 * Carries a pointer position from the input action through a camera ray to the node's position,
 * giving up for the frame at the first step that yields nothing.
 */
#include "App/Scenarios/Playback/PoseOnScreenTouch.h"

#include "Platform/Core/Node.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Serialization/TypeRegistry.h"

void PoseOnScreenTouch::OnEnable() { m_cursorPosition.Enable(); }

void PoseOnScreenTouch::Update() {
    if (!m_cursorPosition.IsInProgress())
        return;
    // Chosen anew each frame, so a main camera that appears or changes later is picked up.
    Camera* camera = p_camera ? p_camera.get() : Camera::main();
    if (!camera)
        return;
    const Vector2 screen = m_cursorPosition.ReadValue();
    RaycastHit hit;
    // `hit` is read only when the cast reports a hit, so a miss can't move the node.
    if (Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0.0f}), hit))
        GetNode().SetPosition(hit.point);
}

void RegisterPoseOnScreenTouch(TypeRegistry& registry) {
    registry.Register<PoseOnScreenTouch>("PoseOnScreenTouch")
        .Describe("Moves its node to the point of the scene under the learner's finger: each frame in which the cursor action is in progress, a ray from the camera through the pointer's screen position is cast into the physics scene, and the node goes to the point it hits.")
        .Fields(VONTRA_FIELDS(m_cursorPosition, p_camera));
}
