/*
 * Tracks the enabled cameras and converts between screen pixels and world space through a pinhole
 * model. Enabling and disabling a component edits one shared list, which the static lookups read.
 * Both projections take their scale from the same focal length, so they undo each other for points
 * in front of the camera. Rendering needs a target texture and asks the node's feed first, filling
 * with the background colour when that draws nothing.
 */
#include "Platform/Rendering/Camera.h"

#include "Platform/Core/Node.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// Enabled cameras in order of enabling: `main()` is asked by every clickable object each frame a
/// touch begins, so it doesn't search the scenes.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera* Camera::main() {
    for (Camera* camera : EnabledCameras())
        if (camera->IsActiveAndEnabled() && camera->GetNode().CompareTag("MainCamera"))
            return camera;
    return nullptr;
}

// This is the live list, not a copy: enabling or disabling a camera while looping over it
// invalidates the loop's iterators.
const std::vector<Camera*>& Camera::allCameras() { return EnabledCameras(); }

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }

int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

float Camera::FocalLength() const {
    // Half the height over the tangent of half the angle: 1080 pixels at 60° give 540 / 0.577,
    // about 935.
    return static_cast<float>(pixelHeight() * 0.5 / std::tan(fieldOfView * 0.5 * Mathf::Deg2Rad));
}

Ray Camera::ScreenPointToRay(Vector3 position) const {
    const double f = FocalLength();
    // The point is placed at depth 1, so multiplying it by `nearClipPlane` below gives an origin
    // at exactly that depth.
    const Vector3 local(static_cast<float>((position.x - pixelWidth() * 0.5) / f),
                        static_cast<float>((position.y - pixelHeight() * 0.5) / f), 1.0f);
    const Node& node = GetNode();
    const Quaternion rotation = node.GetRotation();
    return Ray(node.GetPosition() + rotation * (local * nearClipPlane), rotation * local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    const Node& node = GetNode();
    const Vector3 local = Quaternion::Inverse(node.GetRotation()) * (position - node.GetPosition());
    const double f = FocalLength();
    // A point in the camera's own plane would divide by zero; it gets the picture's centre and
    // depth 0. Behind the camera the negative depth mirrors x and y about the centre, so callers
    // must check z.
    if (std::fabs(local.z) < 1e-9f)
        return {pixelWidth() * 0.5f, pixelHeight() * 0.5f, 0.0f};
    return {static_cast<float>(pixelWidth() * 0.5 + f * local.x / local.z),
            static_cast<float>(pixelHeight() * 0.5 + f * local.y / local.z), local.z};
}

void Camera::CopyFrom(const Camera& other) {
    fieldOfView = other.fieldOfView;
    nearClipPlane = other.nearClipPlane;
    farClipPlane = other.farClipPlane;
    cullingMask = other.cullingMask;
    backgroundColor = other.backgroundColor;
    // The pointer is shared, so both cameras then render into the same texture.
    targetTexture = other.targetTexture;
    Node& node = GetNode();
    node.SetPositionAndRotation(other.GetNode().GetPosition(), other.GetNode().GetRotation());
    node.layer = other.GetNode().layer;
}

void Camera::Render() {
    if (!targetTexture)
        return;
    ++_renderCount;
    RenderTexture& target = *targetTexture;
    // The feed writes pixels by index, so the buffer must have its full size before it draws.
    if (target.pixels().size() != static_cast<std::size_t>(target.width()) * target.height())
        target.pixels().assign(static_cast<std::size_t>(target.width()) * target.height(), Color32());
    CameraFeed* feed = GetComponent<CameraFeed>();
    if (feed && feed->IsActiveAndEnabled() && feed->Draw(*this, target))
        return;
    std::fill(target.pixels().begin(), target.pixels().end(), Color32::FromColor(backgroundColor));
}

void RegisterCamera(TypeRegistry& registry) {
    registry.Register<Camera>("Camera")
        .Describe("A pinhole camera at its node's pose, looking along the node's forward with the node's up as its up.")
        .Fields(VONTRA_FIELDS(fieldOfView, nearClipPlane, farClipPlane, cullingMask, backgroundColor))
        .Method("Render", &Camera::Render)
        .Property("RenderCount", &Camera::RenderCount);
}
