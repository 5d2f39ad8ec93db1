#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Ray.h"
#include "Platform/Math/Vector3.h"

#include <memory>
#include <vector>

class RenderTexture;

/// A pinhole camera at its node's pose, looking along the node's forward with the node's up as
/// its up. Screen points are pixels with the origin at the bottom-left and y up; the picture is
/// the screen (`Screen`) or, while one is set, the target texture. Rendering into the target
/// texture draws the camera's background alone: the node's `CameraFeed` when it has an enabled
/// one, else the background colour. The screen renderer draws the virtual content on the screen,
/// whatever the visible-layer mask.
class Camera : public Component {
public:
    /// The first enabled camera on an active node tagged "MainCamera"; null when none.
    static Camera* main();
    /// The enabled cameras, in order of enabling.
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    /// Focal length in pixels of the current picture (from the vertical field of view).
    float FocalLength() const;

    /// The ray through a screen point (z is ignored): its origin on the near plane and its unit
    /// direction, in world space.
    Ray ScreenPointToRay(Vector3 position) const;
    /// The screen point of a world point, with z its depth along the view axis (negative
    /// behind the camera).
    Vector3 WorldToScreenPoint(Vector3 position) const;

    /// Takes every setting of `other`, its target texture and its node's world pose and layer.
    void CopyFrom(const Camera& other);
    /// Renders once into the target texture; without one there is nothing to draw into.
    void Render();
    /// Renders performed so far (for tests and measurements).
    int RenderCount() const { return _renderCount; }

    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int cullingMask = -1;  // visible layers, one bit each
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    std::shared_ptr<RenderTexture> targetTexture;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int _renderCount = 0;
};
