#include "Platform/Rendering/CameraFeed.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/SceneRunner.h"
#include "Platform/Log/Debug.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Time/Time.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>

struct CameraFeed::Picture : DecodedPicture {};  // top row first, as the file stores them

bool CameraFeed::Draw(const Camera& camera, RenderTexture& target) {
    ++_draws;
    if (source == CameraFeedSource::Images)
        return DrawImage(target);
    return DrawSynthetic(camera, target);
}

bool CameraFeed::DrawSynthetic(const Camera& camera, RenderTexture& target) {
    std::vector<SyntheticQrCode> codes;
    for (SyntheticQrPlane* plane : FindObjectsOfType<SyntheticQrPlane>())
        if (plane->IsActiveAndEnabled())
            codes.push_back(plane->ToCode());

    SyntheticCamera view;
    view.width = target.width();
    view.height = target.height();
    view.verticalFieldOfView = camera.fieldOfView;
    view.pose = Pose(camera.GetNode().GetPosition(), camera.GetNode().GetRotation());
    SyntheticPictureOptions options;
    options.blur = blur;
    options.noise = noise;
    options.lightingGradient = lightingGradient;
    options.supersampling = supersampling;
    options.seed = static_cast<std::uint32_t>(seed) + _draws;
    if (const std::optional<Rect>& region = target.drawRegion()) {
        // The target's rectangle (origin at the bottom-left) as decoder rows from the top.
        const int x = static_cast<int>(std::floor(region->x));
        const int y = static_cast<int>(std::floor(region->y));
        options.window = SyntheticPictureOptions::Window{x, target.height() - static_cast<int>(std::ceil(region->yMax())),
                                                         static_cast<int>(std::ceil(region->xMax())),
                                                         target.height() - y};
    }

    SyntheticQrPicture picture = SyntheticQrPicture::Render(codes, view, options);
    target.pixels() = std::move(picture.pixels);
    return true;
}

bool CameraFeed::DrawImage(RenderTexture& target) {
    if (!_picturesRead) {
        _picturesRead = true;
        std::filesystem::path root;
        if (SceneRunner* runner = SceneRunner::Current())
            root = runner->ProjectRoot();
        for (const std::string& file : images) {
            std::filesystem::path path = file;
            if (path.is_relative() && !root.empty())
                path = root / path;
            std::string reason;
            std::optional<DecodedPicture> decoded = ReadPicture(path, reason);
            if (!decoded) {
                Debug::LogError("CameraFeed: can't read the picture \"" + path.string() + "\": " + reason, this);
                continue;
            }
            auto picture = std::make_shared<Picture>();
            static_cast<DecodedPicture&>(*picture) = std::move(*decoded);
            _pictures.push_back(std::move(picture));
        }
    }
    if (_pictures.empty())
        return false;
    const double shown = imageDuration > 0.0f ? Time::timeAsDouble() / imageDuration : 0.0;
    const Picture& picture =
        *_pictures[static_cast<std::size_t>(std::max(0.0, std::floor(shown))) % _pictures.size()];

    // Nearest-pixel stretch; the target is bottom row first, the file top row first.
    const int w = target.width();
    const int h = target.height();
    for (int y = 0; y < h; ++y) {
        const int fromRow = std::min(picture.height - 1, static_cast<int>((h - 1 - y + 0.5) * picture.height / h));
        for (int x = 0; x < w; ++x) {
            const int fromColumn = std::min(picture.width - 1, static_cast<int>((x + 0.5) * picture.width / w));
            target.pixels()[static_cast<std::size_t>(y) * w + x] =
                picture.pixels[static_cast<std::size_t>(fromRow) * picture.width + fromColumn];
        }
    }
    return true;
}

void RegisterCameraFeed(TypeRegistry& registry) {
    registry.Register<CameraFeed>("CameraFeed")
        .Describe("The background of the camera on the same node: what the device's camera would see.")
        .Fields(VONTRA_FIELDS(source, images, imageDuration, blur, noise, lightingGradient, supersampling,
                              seed));
}
