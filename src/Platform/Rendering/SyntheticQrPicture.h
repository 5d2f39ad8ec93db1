#pragma once

#include "Platform/Math/Color.h"
#include "Platform/Math/Pose.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Qr/BitMatrix.h"
#include "Platform/Qr/QrEncoder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A QR code printed on a white sheet lying somewhere in the world.
struct SyntheticQrCode {
    std::string text = "Vontra";
    /// 1–40: the text is lengthened with filler letters until the symbol has this version;
    /// 0 keeps the version the text needs.
    int version = 0;
    QrErrorCorrection errorCorrection = QrErrorCorrection::M;
    /// Printed width of the symbol, quiet zone excluded, in metres.
    float width = 0.1f;
    /// The symbol's centre and orientation. The printed face lies in the local x–y plane and
    /// faces local −z; local x runs along the symbol's top edge to the right and local y up
    /// its left edge. With the identity rotation, a camera at the origin looking along +z sees
    /// the code upright and readable.
    Pose pose{Vector3(0.0f, 0.0f, 0.5f), Quaternion::identity()};
    /// White sheet around the symbol, in modules (the quiet zone is 4).
    float margin = 6.0f;
    /// Light modules on a dark ground.
    bool inverted = false;
    /// Printed as its mirror image (left and right exchanged).
    bool mirrored = false;
    /// Another square marker printed instead of the code (an AprilTag's cells, say): its
    /// modules, black and white, `width` across.
    std::optional<BitMatrix> modules;
};

/// A pinhole camera with square pixels and its principal point at the picture's centre. It
/// looks along its pose's forward, with its up along the pose's up.
struct SyntheticCamera {
    int width = 745;
    int height = 335;
    /// Vertical field of view in degrees.
    float verticalFieldOfView = 60.0f;
    Pose pose;

    /// Focal length in pixels.
    float FocalLength() const;
    /// The decoder pixel coordinates (x right, y down from the top-left corner; pixel (i, j)
    /// covers [i, i + 1) × [j, j + 1)) of a world point; none behind the camera.
    std::optional<Vector2> Project(Vector3 world) const;
};

/// How the picture is degraded. Everything is deterministic for a given seed.
struct SyntheticPictureOptions {
    /// Standard deviation of the Gaussian blur, in pixels; 0 for none.
    float blur = 0.0f;
    /// Standard deviation of the sensor noise, in 8-bit levels per channel; 0 for none.
    float noise = 0.0f;
    /// Brightness falls by this share from the left edge of the picture to the right one.
    float lightingGradient = 0.15f;
    /// Samples per pixel along each axis.
    int supersampling = 3;
    std::uint32_t seed = 1;
    /// Only this part of the picture is rendered, in decoder pixels [left, right) × [top,
    /// bottom); the rest stays black. The whole picture when not set.
    struct Window {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    std::optional<Window> window;
};

/// Where one code ended up in the picture.
struct SyntheticQrTruth {
    /// The text actually encoded (the code's text with filler for a requested version).
    std::string text;
    int dimension = 0;
    int version = 0;
    /// False when the text could not be encoded; the code is then not drawn.
    bool encoded = false;
    /// The symbol's outer corners top-left, top-right, bottom-right, bottom-left of its own
    /// frame, in decoder pixel coordinates.
    std::array<Vector2, 4> corners{};
    /// Finder-pattern centres top-left, top-right, bottom-left of the symbol's own frame.
    std::array<Vector2, 3> finderCentres{};
    /// The alignment-pattern centre (version 2 and above).
    std::optional<Vector2> alignmentCentre;
    Pose pose;
    /// True when the four corners lie in front of the camera and inside the picture.
    bool inView = false;
    /// Mean side length of the symbol in the picture divided by its dimension.
    float pixelsPerModule = 0.0f;
    /// Decoder pixel coordinates of a point in module coordinates of the symbol's own frame
    /// (u to the right along the top edge, v down the left edge, 0 to dimension); none
    /// behind the camera.
    std::optional<Vector2> ModuleToPicture(float u, float v) const;

    float printedWidth = 0.0f;
    bool mirrored = false;
    SyntheticCamera camera;
};

/// A rendered camera picture of printed QR codes with its ground truth.
class SyntheticQrPicture {
public:
    /// Renders `codes` (the nearest one wins where they overlap) over a textured background.
    static SyntheticQrPicture Render(const std::vector<SyntheticQrCode>& codes, const SyntheticCamera& camera,
                                     const SyntheticPictureOptions& options = {});
    static SyntheticQrPicture Render(const SyntheticQrCode& code, const SyntheticCamera& camera,
                                     const SyntheticPictureOptions& options = {});
    /// The same picture into `picture`, whose pixel buffer is reused when it is large enough.
    static void RenderInto(const std::vector<SyntheticQrCode>& codes, const SyntheticCamera& camera,
                           const SyntheticPictureOptions& options, SyntheticQrPicture& picture);

    int width = 0;
    int height = 0;
    /// width × height pixels, bottom row first (the order of a frame capture).
    std::vector<Color32> pixels;
    /// One entry per code, in the order given.
    std::vector<SyntheticQrTruth> truths;
    SyntheticCamera camera;

    /// The pixel at decoder coordinates (column x, row y from the top).
    Color32 At(int x, int y) const { return pixels[static_cast<std::size_t>(height - 1 - y) * width + x]; }
};
