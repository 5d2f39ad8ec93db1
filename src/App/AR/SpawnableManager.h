#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Ray.h"
#include "Platform/XR/ARRaycastManager.h"

#include <vector>

class Camera;
class Node;

/// Forwards taps on nodes tagged "Spawnable" to their clickable object. Each frame with a touch,
/// a ray from `arCam` through the first touch is cast into the physics scene twice, independently:
/// when the touch began over a detected AR plane, and when the primary pointer button went down.
/// A tap that begins over a plane and a spawnable object thus clicks it twice.
class SpawnableManager : public Component {
public:
    Ref<Camera> arCam;
    Ref<ARRaycastManager> m_RaycastManager;
    std::vector<ARRaycastHit> m_Hits;
    Ref<Node> spawnedObject;

protected:
    void Start() override { spawnedObject = nullptr; }
    void Update() override;

private:
    void ClickSpawnableAlong(const Ray& ray);
};
