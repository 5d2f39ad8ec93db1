#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Serialization/EnumNames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Camera;
class RenderTexture;

/// Where the AR camera's live picture comes from.
enum class CameraFeedSource {
    /// The synthetic world: every enabled `SyntheticQrPlane` of the loaded scenes, seen
    /// through the camera wherever its node stands, with blur and sensor noise.
    Synthetic,
    /// Picture files shown one after another, each for `imageDuration` seconds of game time,
    /// stretched to the camera's picture.
    Images,
};
VONTRA_ENUM_NAMES(CameraFeedSource, Synthetic, Images)

/// The background of the camera on the same node: what the device's camera would see. The
/// camera asks it to draw whenever it renders.
class CameraFeed : public Component {
public:
    /// Draws the feed as `camera` sees it into `target`; false when there is nothing to show
    /// (no picture file could be read).
    bool Draw(const Camera& camera, RenderTexture& target);

    CameraFeedSource source = CameraFeedSource::Synthetic;
    /// Picture files (PNG, JPEG, WebP, BMP, GIF or PNM), relative to the project's folder.
    std::vector<std::string> images;
    float imageDuration = 1.0f;
    /// Gaussian blur in picture pixels and sensor noise in 8-bit levels (synthetic world).
    float blur = 0.6f;
    float noise = 4.0f;
    /// Brightness falls by this share across the picture (synthetic world).
    float lightingGradient = 0.15f;
    int supersampling = 2;
    /// The noise of the n-th drawing uses seed + n, so runs repeat exactly.
    int seed = 1;

private:
    struct Picture;
    bool DrawSynthetic(const Camera& camera, RenderTexture& target);
    bool DrawImage(RenderTexture& target);

    std::uint32_t _draws = 0;
    std::vector<std::shared_ptr<Picture>> _pictures;  // decoded `images`, read on first use
    bool _picturesRead = false;
};
