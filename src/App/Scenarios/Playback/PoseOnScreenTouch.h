#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Input/InputAction.h"

class Camera;

/// Moves its node to the point of the scene under the learner's finger: each frame in which the
/// cursor action is in progress, a ray from the camera through the pointer's screen position is
/// cast into the physics scene, and the node goes to the point it hits. A ray that hits nothing
/// leaves the node where it is.
class PoseOnScreenTouch : public Component {
public:
    /// Yields the pointer's screen position; enabled with the component.
    InputAction m_cursorPosition;
    /// The camera the ray is cast from; the main camera when none is set.
    Ref<Camera> p_camera;

protected:
    void OnEnable() override;
    void Update() override;
};
