#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Pose.h"
#include "Platform/Math/Vector2.h"

#include <vector>

class ARPlane;
class Camera;

/// Where a ray from the screen met a detected plane.
struct ARRaycastHit {
    Pose pose;              // the point, turned as the plane
    float distance = 0.0f;  // from the camera
    ARPlane* trackable = nullptr;
};

/// Casts rays from screen points against the detected planes (the active, enabled `ARPlane`s of
/// the loaded scenes), through `arCamera` (else the main camera).
class ARRaycastManager : public Component {
public:
    Ref<Camera> arCamera;

    /// Fills `hits` with every plane the ray through the screen point meets inside the plane's
    /// rectangle, nearest first; true when there is at least one.
    bool Raycast(Vector2 screenPoint, std::vector<ARRaycastHit>& hits) const;
};
