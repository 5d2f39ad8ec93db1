#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Error.h"
#include "Platform/Calibration/LensCalibration.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Serialization/EnumNames.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Camera;
class LiveCamera;
class RenderTexture;
class SyntheticQrPlane;
class VideoDecoder;

/// Where the AR camera's live picture comes from.
enum class CameraFeedSource {
    /// The synthetic world: every enabled `SyntheticQrPlane` of the loaded scenes, seen
    /// through the camera wherever its node stands, with blur and sensor noise.
    Synthetic,
    /// Picture files shown one after another, each for `imageDuration` seconds of game time,
    /// stretched to the camera's picture.
    Images,
    /// A recorded video inside the project (`video`), frame by frame at its time stamps on
    /// the level's clock.
    Video,
};
VONTRA_ENUM_NAMES(CameraFeedSource, Synthetic, Images, Video)

/// A camera source named outside the scene: by `vontra run|play|demo --camera SOURCE` or the
/// setting "camera.source" (VONTRA_CAMERA_SOURCE). It replaces what the scene's feed names.
///   "synthetic"                the synthetic world
///   a video file               any container and codec FFmpeg reads
///   a folder                   its pictures in name order, each for `imageDuration` seconds
///   "/dev/videoN"              a V4L2 webcam
///   "FORMAT:DEVICE"            any FFmpeg capture device ("v4l2:/dev/video1",
///                              "lavfi:testsrc=size=640x480:rate=30")
struct CameraSourceName {
    enum class Kind { Scene, Synthetic, VideoFile, PictureFolder, Device };
    Kind kind = Kind::Scene;
    std::string path;    // the file or folder
    std::string format;  // the device's kind ("v4l2", "lavfi")
    std::string device;

    /// Reads a source name; an empty one leaves the scene's. The error says what was wrong.
    static Result<CameraSourceName> Parse(const std::string& text);
    /// The one the setting "camera.source" names (the scene's when unset or unreadable).
    static CameraSourceName FromSetting();
};

/// The background of the camera on the same node: what the device's camera would see. The
/// camera asks it to draw whenever it renders. A recorded picture (video, folder, device) fills
/// the camera's picture keeping its proportions, cut at the sides or the top and bottom, as a
/// phone's AR background does. A source that can't be opened, ends or changes its picture size
/// says so once in the log; one that ends or changes size keeps showing its last picture, one
/// that can't be opened shows nothing (the camera's background colour).
class CameraFeed : public Component {
public:
    /// Draws the feed as `camera` sees it into `target`; false when there is nothing to show
    /// (no picture file could be read).
    bool Draw(const Camera& camera, RenderTexture& target);

    /// What `DrawPreview` did to its target.
    enum class Preview { Nothing, Unchanged, Drawn };
    /// Draws the feed for the screen's background into `target`, which holds what the last
    /// preview drew when `kept`: the synthetic world is drawn again only when the camera's pose
    /// or lens, a code, the feed's settings or the target's size changed (`Unchanged` then,
    /// the target untouched). Every call counts as a drawing, so later drawings (the tracker's)
    /// get the noise they would get if the preview were drawn each time. `Nothing` when there
    /// is nothing to show.
    Preview DrawPreview(const Camera& camera, RenderTexture& target, bool kept = true);

    CameraFeedSource source = CameraFeedSource::Synthetic;
    /// Picture files (PNG, JPEG, WebP, BMP, GIF or PNM), relative to the project's folder.
    std::vector<std::string> images;
    float imageDuration = 1.0f;
    /// A video file inside the project (source `Video`).
    std::string video;
    /// The lens calibration of the recorded source, a file inside the project; the setting
    /// "camera.calibration" (a file path) replaces it.
    std::string calibration;
    /// Gaussian blur in picture pixels and sensor noise in 8-bit levels (synthetic world).
    float blur = 0.6f;
    float noise = 4.0f;
    /// Brightness falls by this share across the picture (synthetic world).
    float lightingGradient = 0.15f;
    int supersampling = 2;
    /// The noise of the n-th drawing uses seed + n, so runs repeat exactly.
    int seed = 1;

    CameraFeed();
    ~CameraFeed() override;

    /// The recorded picture shown now (width × height, bottom row first); empty before the
    /// first drawing, for the synthetic world and for scene pictures.
    const std::vector<Color32>& RecordedPicture() const { return _frame; }
    int RecordedWidth() const { return _frameWidth; }
    int RecordedHeight() const { return _frameHeight; }
    /// The index of the recorded frame shown now (video, folder); −1 before the first.
    std::int64_t RecordedFrameIndex() const { return _frameIndex; }
    /// The lens of the recorded source, when a calibration is given.
    const std::optional<LensCalibration>& Lens() const { return _lens; }
    /// Where a point of a camera's picture (screen pixels of `width` × `height`, y up) would lie
    /// through an ideal lens of focal length `focal` (pixels) centred on the picture: the
    /// recorded source's distortion and principal point taken out. The point itself without a
    /// calibration or a recorded picture.
    Vector2 IdealPicturePoint(Vector2 point, int width, int height, float focal) const;

private:
    struct Picture;
    struct Recording;
    struct SyntheticView;
    bool DrawSynthetic(const Camera& camera, RenderTexture& target);
    void ViewOf(const Camera& camera, const RenderTexture& target, SyntheticView& view) const;
    void DrawView(const SyntheticView& view, RenderTexture& target);
    bool DrawImage(RenderTexture& target);
    bool DrawRecorded(RenderTexture& target);
    void OpenRecording();
    void ReadCalibration();
    bool UpdateRecordedFrame();
    void StopRecording(const std::string& why);

    std::uint32_t _draws = 0;
    std::vector<std::shared_ptr<Picture>> _pictures;  // decoded `images`, read on first use
    bool _picturesRead = false;
    std::unique_ptr<Recording> _recording;  // opened on first use
    bool _recordingOpened = false;
    bool _syntheticOverride = false;
    std::vector<Color32> _frame;
    int _frameWidth = 0;
    int _frameHeight = 0;
    std::int64_t _frameIndex = -1;
    std::optional<LensCalibration> _lens;
    std::unique_ptr<SyntheticView> _previewed;  // what the last preview drew (synthetic world)
    std::unique_ptr<SyntheticView> _viewing;    // what this preview would draw
    bool _previewedValid = false;
    mutable std::vector<SyntheticQrPlane*> _planes;  // found for each drawing, its memory kept
    std::vector<Color32> _spare;                // a picture buffer handed back and forth with targets
};
