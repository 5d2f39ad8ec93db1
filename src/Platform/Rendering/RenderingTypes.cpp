/*
 * Describes the rendering components to the type registry, so that their fields, methods and
 * properties can be reached by name. The texts for two enums are filled in first, then each
 * component is registered with its members, and the synthetic world steps are registered last.
 */
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/DebugMarker.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Rendering/SyntheticWorldSteps.h"
#include "Platform/Serialization/TypeRegistry.h"

void RegisterRenderingTypes(TypeRegistry& registry) {
    EnumNames<CameraFeedSource>::name = "CameraFeedSource";
    // The numbers are written out here rather than taken from the enum, so a change to the
    // enumerators' values has to be repeated in this list.
    EnumNames<CameraFeedSource>::names = {{"Synthetic", 0}, {"Images", 1}};
    EnumNames<QrErrorCorrection>::name = "QrErrorCorrection";
    EnumNames<QrErrorCorrection>::names = {{"L", 0}, {"M", 1}, {"Q", 2}, {"H", 3}};

    // Each text is separate from the member pointer beside it: renaming the C++ member leaves the
    // registered name as it was, and changing the text changes the name that lookups must use.
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Method("Render", &Camera::Render)
        .Property("RenderCount", &Camera::RenderCount);
    registry.Register<CameraFeed>("CameraFeed")
        .Field("source", &CameraFeed::source)
        .Field("images", &CameraFeed::images)
        .Field("imageDuration", &CameraFeed::imageDuration)
        .Field("blur", &CameraFeed::blur)
        .Field("noise", &CameraFeed::noise)
        .Field("lightingGradient", &CameraFeed::lightingGradient)
        .Field("supersampling", &CameraFeed::supersampling)
        .Field("seed", &CameraFeed::seed);
    registry.Register<SyntheticQrPlane>("SyntheticQrPlane")
        .Field("text", &SyntheticQrPlane::text)
        .Field("version", &SyntheticQrPlane::version)
        .Field("errorCorrection", &SyntheticQrPlane::errorCorrection)
        .Field("width", &SyntheticQrPlane::width)
        .Field("margin", &SyntheticQrPlane::margin)
        .Field("inverted", &SyntheticQrPlane::inverted)
        .Field("mirrored", &SyntheticQrPlane::mirrored);
    registry.Register<DebugMarker>("DebugMarker").Field("color", &DebugMarker::color);
    RegisterSyntheticWorldSteps();
}
