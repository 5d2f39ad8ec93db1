/*
 * Supplies the picture behind a camera from a recording (video, picture folder or live device), a
 * rendered synthetic QR scene or a list of still images. The first drawing opens the source, with
 * the `camera.source` setting taking precedence over the component's own fields, and later
 * drawings keep that choice. Recorded pictures pass through one shared frame, bottom row first,
 * whose size also serves the lens correction. A false result tells the camera to paint its
 * background colour instead. Previews go the same way, but skip a synthetic drawing whose inputs
 * haven't changed.
 */
#include "Platform/Rendering/CameraFeed.h"

#include "Platform/Content/ContentPaths.h"
#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/SceneRunner.h"
#include "Platform/Log/Debug.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"
#include "Platform/Time/Time.h"
#include "Platform/Video/LiveCamera.h"
#include "Platform/Video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <system_error>

struct CameraFeed::Picture : DecodedPicture {};  // top row first, as the file stores them

namespace {

bool IsDeviceKind(const std::string& text) {
    // The empty test is needed because `all_of` is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool IsPictureFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Lower-casing lets ".PNG" match. The parameter is unsigned because `tolower` is undefined for
    // negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {".png", ".jpg", ".jpeg", ".webp", ".bmp", ".gif", ".pnm", ".pbm", ".pgm", ".ppm"})
        if (extension == known)
            return true;
    return false;
}

/// Fills the target's drawn region with `frame` (bottom row first) scaled to cover it, keeping
/// its proportions and centred; bilinear.
void FillCovering(const std::vector<Color32>& frame, int w, int h, RenderTexture& target) {
    // The scale and centre below come from the whole target; the region only limits which pixels
    // are written. A partial drawing therefore lines up with a full one. The caller must supply a
    // non-empty frame and a pixel buffer of the target's full size.
    const int width = target.width();
    const int height = target.height();
    int x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (const std::optional<Rect>& region = target.drawRegion()) {
        // Rounding outwards includes pixels the region only partly covers, and clamping keeps the
        // loops inside the buffer.
        x0 = std::clamp(static_cast<int>(std::floor(region->x)), 0, width);
        y0 = std::clamp(static_cast<int>(std::floor(region->y)), 0, height);
        x1 = std::clamp(static_cast<int>(std::ceil(region->xMax())), 0, width);
        y1 = std::clamp(static_cast<int>(std::ceil(region->yMax())), 0, height);
    }
    // The larger ratio leaves no gap and crops the other axis. A 640 x 480 frame on 1920 x 1080
    // has ratios 3 and 2.25; at 3 it is 1440 rows high, so 180 are cut at each end.
    const double scale = std::max(static_cast<double>(width) / w, static_cast<double>(height) / h);
    auto channel = [](std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, double tx, double ty) {
        const double top = a + (b - a) * tx;
        const double bottom = c + (d - c) * tx;
        return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
    };
    for (int y = y0; y < y1; ++y) {
        // The halves convert between pixel centres and indices. With the sizes above, target row 0
        // gives (0.5 - 540) / 3 + 240 - 0.5 = 59.67, so rows 59 and 60 are mixed with weight 0.67
        // on the second. Clamping repeats the border rows.
        const double fy = std::clamp((y + 0.5 - height * 0.5) / scale + h * 0.5 - 0.5, 0.0, h - 1.0);
        const int r0 = static_cast<int>(fy);
        const int r1 = std::min(r0 + 1, h - 1);
        const double ty = fy - r0;
        for (int x = x0; x < x1; ++x) {
            const double fx = std::clamp((x + 0.5 - width * 0.5) / scale + w * 0.5 - 0.5, 0.0, w - 1.0);
            const int c0 = static_cast<int>(fx);
            const int c1 = std::min(c0 + 1, w - 1);
            const double tx = fx - c0;
            const Color32& a = frame[static_cast<std::size_t>(r0) * w + c0];
            const Color32& b = frame[static_cast<std::size_t>(r0) * w + c1];
            const Color32& c = frame[static_cast<std::size_t>(r1) * w + c0];
            const Color32& d = frame[static_cast<std::size_t>(r1) * w + c1];
            target.pixels()[static_cast<std::size_t>(y) * width + x] =
                Color32(channel(a.r, b.r, c.r, d.r, tx, ty), channel(a.g, b.g, c.g, d.g, tx, ty),
                        channel(a.b, b.b, c.b, d.b, tx, ty), 255);
        }
    }
}

}  // namespace

Result<CameraSourceName> CameraSourceName::Parse(const std::string& text) {
    CameraSourceName name;
    // An empty text is no error; it gives a default name.
    if (text.empty())
        return name;
    // The word is tested before the file system, so a folder called "synthetic" needs a longer
    // path such as "./synthetic".
    if (text == "synthetic" || text == "Synthetic") {
        name.kind = Kind::Synthetic;
        return name;
    }
    std::error_code error;
    // A device node is neither a folder nor a regular file, so it has to be recognised by its
    // prefix. Whether it exists only shows when it is opened.
    if (text.rfind("/dev/video", 0) == 0) {
        name.kind = Kind::Device;
        name.format = "v4l2";
        name.device = text;
        return name;
    }
    // With an error code these queries return false on failure instead of throwing, and the text
    // goes on to the next test.
    if (std::filesystem::is_directory(text, error)) {
        name.kind = Kind::PictureFolder;
        name.path = text;
        return name;
    }
    if (std::filesystem::is_regular_file(text, error)) {
        name.kind = Kind::VideoFile;
        name.path = text;
        return name;
    }
    const std::size_t colon = text.find(':');
    // At least two characters must precede the colon, so a drive letter as in "c:clip" isn't taken
    // for a format. Only the first colon splits: "lavfi:testsrc" gives format "lavfi" and device
    // "testsrc", and the device part may hold further colons.
    if (colon != std::string::npos && colon > 1 && IsDeviceKind(text.substr(0, colon)) && colon + 1 < text.size()) {
        name.kind = Kind::Device;
        name.format = text.substr(0, colon);
        name.device = text.substr(colon + 1);
        return name;
    }
    return Error{ErrorCode::NotFound,
                 "no such video file or picture folder (a camera source is \"synthetic\", a video file, a folder of "
                 "pictures, /dev/videoN or FORMAT:DEVICE such as lavfi:testsrc)",
                 text};
}

CameraSourceName CameraSourceName::FromSetting() {
    const std::string text = Application::Setting("camera.source");
    Result<CameraSourceName> name = Parse(text);
    // A bad setting is logged and then treated like an empty one, so the component's own source
    // still applies.
    if (!name) {
        Debug::LogError("CameraFeed: the camera source \"" + text + "\" can't be used: " + name.error().message);
        return {};
    }
    return *name;
}

/// An opened recorded source: a video, a folder of pictures or a live device.
struct CameraFeed::Recording {
    std::string name;  // for messages
    // At most one of the decoder, the device and the picture list is filled, and
    // `UpdateRecordedFrame` picks its branch by which one it finds.
    std::unique_ptr<VideoDecoder> video;
    std::unique_ptr<LiveCamera> device;
    std::vector<std::filesystem::path> pictures;  // a folder's, in name order
    // Handed to the device with each request and updated there, so that a picture already taken
    // can be told from a new one.
    std::uint64_t deviceSerial = 0;
    bool failed = false;   // could not be opened: nothing to show
    bool stopped = false;  // ended, failed or changed size: the last picture stays
};

/// The synthetic world as one drawing sees it: everything its picture depends on but the noise.
struct CameraFeed::SyntheticView {
    std::vector<SyntheticQrCode> codes;
    SyntheticCamera camera;
    SyntheticPictureOptions options;
    int seed = 0;  // the feed's, before the drawing's count is added

    // `options.seed` is left out on purpose: it changes with every drawing, so comparing it would
    // make no two views equal. Numbers are compared exactly, so the slightest movement counts as a
    // change. Any new input that affects the picture must be added here, or `DrawPreview` would
    // keep an outdated one.
    bool Same(const SyntheticView& o) const {
        auto same = [](const Pose& a, const Pose& b) {
            return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
                   a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
                   a.rotation.w == b.rotation.w;
        };
        auto sameWindow = [](const std::optional<SyntheticPictureOptions::Window>& a,
                             const std::optional<SyntheticPictureOptions::Window>& b) {
            // Two absent windows are equal; the test of `a` keeps the comparison from reading an
            // empty optional.
            return a.has_value() == b.has_value() && (!a || (a->left == b->left && a->top == b->top &&
                                                             a->right == b->right && a->bottom == b->bottom));
        };
        // The code counts are compared first because the loop below indexes both lists by the same
        // number.
        if (codes.size() != o.codes.size() || camera.width != o.camera.width || camera.height != o.camera.height ||
            camera.verticalFieldOfView != o.camera.verticalFieldOfView || !same(camera.pose, o.camera.pose) ||
            options.blur != o.options.blur || options.noise != o.options.noise ||
            options.lightingGradient != o.options.lightingGradient || options.supersampling != o.options.supersampling ||
            !sameWindow(options.window, o.options.window) || seed != o.seed)
            return false;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const SyntheticQrCode& a = codes[i];
            const SyntheticQrCode& b = o.codes[i];
            if (a.text != b.text || a.version != b.version || a.errorCorrection != b.errorCorrection ||
                a.width != b.width || !same(a.pose, b.pose) || a.margin != b.margin || a.inverted != b.inverted ||
                a.mirrored != b.mirrored || a.modules != b.modules)
                return false;
        }
        return true;
    }
};

CameraFeed::CameraFeed() = default;
// Defined here, where the nested types are complete, because destroying a `std::unique_ptr` to one
// of them requires that.
CameraFeed::~CameraFeed() = default;

bool CameraFeed::Draw(const Camera& camera, RenderTexture& target) {
    // The count feeds the noise seed, so successive synthetic pictures carry different noise.
    ++_draws;
    if (!_recordingOpened)
        OpenRecording();
    // An opened recording excludes the other sources even when it failed: the result is then
    // false, with no fall back to the images.
    if (_recording)
        return DrawRecorded(target);
    if (_syntheticOverride || source == CameraFeedSource::Synthetic)
        return DrawSynthetic(camera, target);
    return DrawImage(target);
}

void CameraFeed::ReadCalibration() {
    const std::string setting = Application::Setting("camera.calibration");
    // Starts as an error; each branch that goes on replaces it, and the branch with nothing
    // configured returns before it is looked at.
    Result<LensCalibration> lens = Error{};
    if (!setting.empty()) {
        lens = LensCalibration::Read(setting);
    } else if (!calibration.empty()) {
        Result<ContentFile> file = ContentPaths::ResolveRead(calibration);
        if (!file)
            lens = file.error();
        else if (file->InBundle())
            lens = LensCalibration::Parse(file->entryBytes, file->displayPath);
        else
            lens = LensCalibration::Read(file->file);
    } else {
        return;
    }
    // Without a usable lens the feed still draws, and `IdealPicturePoint` returns its points
    // unchanged.
    if (lens)
        _lens = *lens;
    else
        Debug::LogError("CameraFeed: the lens calibration is not used: " + lens.error().ToString(), this);
}

Vector2 CameraFeed::IdealPicturePoint(Vector2 point, int width, int height, float focal) const {
    // Points pass through unchanged without a lens or before a recorded frame exists, which
    // includes the synthetic and still-image sources.
    if (!_lens || _frame.empty() || _frameWidth <= 0 || _frameHeight <= 0 || width <= 0 || height <= 0)
        return point;
    // The recorded frame covers the picture about its centre (see FillCovering).
    const double scale =
        std::max(static_cast<double>(width) / _frameWidth, static_cast<double>(height) / _frameHeight);
    // Undoes the covering scale about the centre. For a 640 x 480 frame on 1920 x 1080, the point
    // (1920, 1080) becomes x 640 and 420 up, which is 60 from the frame's top.
    const double frameX = (point.x - width * 0.5) / scale + _frameWidth * 0.5;
    const double frameUp = (point.y - height * 0.5) / scale + _frameHeight * 0.5;
    // The calibration is brought to the frame's real size, as it may have been made at another
    // resolution.
    const LensCalibration lens = _lens->ScaledTo(_frameWidth, _frameHeight);
    const Vector2 direction =
        lens.Undistort(Vector2(static_cast<float>(frameX), static_cast<float>(_frameHeight - frameUp)));
    // The lens works with y downward and the picture with y upward, hence the minus sign on the
    // vertical part.
    return {static_cast<float>(width * 0.5 + focal * direction.x), static_cast<float>(height * 0.5 - focal * direction.y)};
}

void CameraFeed::OpenRecording() {
    // Set before anything can fail, so a source that can't be opened is tried and reported once,
    // not at each drawing.
    _recordingOpened = true;
    ReadCalibration();
    const CameraSourceName named = CameraSourceName::FromSetting();
    if (named.kind == CameraSourceName::Kind::Synthetic) {
        _syntheticOverride = true;
        return;
    }
    // Without a named source, only a component set to video needs a recording; otherwise `Draw`
    // goes by the component's own source.
    if (named.kind == CameraSourceName::Kind::Scene && source != CameraFeedSource::Video)
        return;
    // Created before opening, so that a failure is remembered in its `failed` flag and still
    // blocks the other sources.
    _recording = std::make_unique<Recording>();
    Recording& recording = *_recording;
    Error error;
    switch (named.kind) {
    case CameraSourceName::Kind::Scene: {
        // The raw field names the source in the error message if the path can't be resolved; the
        // display path replaces it afterwards.
        recording.name = video;
        Result<ContentFile> file = ContentPaths::ResolveRead(video);
        if (!file) {
            error = file.error();
            break;
        }
        recording.name = file->displayPath;
        Result<std::unique_ptr<VideoDecoder>> decoder =
            file->InBundle() ? VideoDecoder::OpenBytes(std::move(file->entryBytes), file->displayPath)
                             : VideoDecoder::OpenFile(file->file);
        if (decoder)
            recording.video = std::move(*decoder);
        else
            error = decoder.error();
        break;
    }
    case CameraSourceName::Kind::VideoFile: {
        recording.name = named.path;
        Result<std::unique_ptr<VideoDecoder>> decoder = VideoDecoder::OpenFile(named.path);
        if (decoder)
            recording.video = std::move(*decoder);
        else
            error = decoder.error();
        break;
    }
    case CameraSourceName::Kind::PictureFolder: {
        recording.name = named.path;
        std::error_code listError;
        for (const auto& entry : std::filesystem::directory_iterator(named.path, listError))
            if (entry.is_regular_file() && IsPictureFile(entry.path()))
                recording.pictures.push_back(entry.path());
        // Folders are listed in no particular order, so sorting fixes the sequence. It goes by
        // characters: "10.png" comes before "2.png", so numbered files need leading zeros.
        std::sort(recording.pictures.begin(), recording.pictures.end());
        if (listError)
            error = Error{ErrorCode::Io, listError.message(), named.path};
        else if (recording.pictures.empty())
            error = Error{ErrorCode::NotFound, "the folder holds no picture file", named.path};
        break;
    }
    case CameraSourceName::Kind::Device: {
        recording.name = named.format + ":" + named.device;
        Result<std::unique_ptr<LiveCamera>> device = LiveCamera::Open(named.format, named.device);
        if (device)
            recording.device = std::move(*device);
        else
            error = device.error();
        break;
    }
    // Already handled by the early return above.
    case CameraSourceName::Kind::Synthetic: break;
    }
    if (error) {
        recording.failed = true;
        Debug::LogError("CameraFeed: can't open the camera source \"" + recording.name + "\": " + error.message, this);
    }
}

void CameraFeed::StopRecording(const std::string& why) {
    // Only the first reason is logged; later drawings find the flag set and just show the frame
    // that remains.
    if (_recording->stopped)
        return;
    _recording->stopped = true;
    Debug::LogWarning("CameraFeed: the camera source \"" + _recording->name + "\" " + why +
                          (_frame.empty() ? std::string("; there is no picture to show")
                                          : std::string("; the camera keeps its last picture")),
                      this);
}

// Brings `_frame` up to the present moment and tells whether there is a picture to show. Videos
// and folders are advanced by the clock, so slow drawing skips pictures instead of playing them
// late; a device simply hands over its newest one.
bool CameraFeed::UpdateRecordedFrame() {
    Recording& recording = *_recording;
    if (recording.failed)
        return false;
    if (recording.stopped)
        return !_frame.empty();
    const double now = Time::timeSinceLevelLoadAsDouble();
    if (recording.video) {
        VideoDecoder& decoder = *recording.video;
        // The small addition keeps rounding from holding back a frame: a product of 2.9999999
        // counts as frame 3. Negative times count as 0.
        auto index = static_cast<std::int64_t>(std::floor(std::max(0.0, now) * decoder.frameRate() + 1e-6));
        if (index >= decoder.frameCount()) {
            // If drawing jumped over the end, the last frame is still shown once. With 100 frames
            // and 97 on show, index 103 becomes 99, and the next drawing past the end stops the
            // recording.
            if (_frameIndex < decoder.frameCount() - 1) {
                index = decoder.frameCount() - 1;
            } else {
                StopRecording("ended after " + std::to_string(decoder.frameCount()) + " frames");
                return !_frame.empty();
            }
        }
        // The frame is already in `_frame`, so nothing is decoded again.
        if (index == _frameIndex)
            return true;
        if (Error error = decoder.DecodeFrame(index, _frame)) {
            StopRecording("can't be read on: " + error.message);
            return !_frame.empty();
        }
        _frameWidth = decoder.width();
        _frameHeight = decoder.height();
        _frameIndex = index;
        return true;
    }
    if (!recording.pictures.empty()) {
        // At 0.5 seconds per picture, 1.2 seconds gives 2.4 and so picture 2. A duration of zero
        // or less stays on the first picture and never ends.
        auto index = static_cast<std::int64_t>(imageDuration > 0.0f ? std::floor(std::max(0.0, now) / imageDuration + 1e-6) : 0.0);
        const auto count = static_cast<std::int64_t>(recording.pictures.size());
        if (index >= count) {
            if (_frameIndex < count - 1) {
                index = count - 1;
            } else {
                StopRecording("ended after " + std::to_string(count) + " pictures");
                return !_frame.empty();
            }
        }
        if (index == _frameIndex)
            return true;
        const std::filesystem::path& file = recording.pictures[static_cast<std::size_t>(index)];
        Result<DecodedPicture> picture = ReadPicture(file);
        if (!picture) {
            StopRecording("can't be read on: \"" + file.filename().string() + "\": " + picture.error().message);
            return !_frame.empty();
        }
        // Checked before `_frame` is touched, so the earlier picture stays whole and matches its
        // stored size.
        if (!_frame.empty() && (picture->width != _frameWidth || picture->height != _frameHeight)) {
            StopRecording("changed its picture size from " + std::to_string(_frameWidth) + " x " +
                          std::to_string(_frameHeight) + " to " + std::to_string(picture->width) + " x " +
                          std::to_string(picture->height) + " at \"" + file.filename().string() + "\"");
            return true;
        }
        _frame.resize(picture->pixels.size());
        for (int y = 0; y < picture->height; ++y)  // the file's top row first; the frame's bottom row first
            std::copy_n(picture->pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture->width, picture->width,
                        _frame.begin() + static_cast<std::ptrdiff_t>(picture->height - 1 - y) * picture->width);
        _frameWidth = picture->width;
        _frameHeight = picture->height;
        _frameIndex = index;
        return true;
    }
    if (recording.device) {
        // The size is stored only along with a new picture, so it keeps describing what `_frame`
        // holds.
        if (recording.device->TakeNewest(_frame, recording.deviceSerial)) {
            _frameWidth = recording.device->width();
            _frameHeight = recording.device->height();
            _frameIndex = static_cast<std::int64_t>(recording.deviceSerial) - 1;
        }
        // Asked after taking the newest picture, so one delivered just before the device stopped
        // is still shown.
        if (const std::string reason = recording.device->StopReason(); !reason.empty())
            StopRecording("stopped: " + reason);
        return !_frame.empty();
    }
    return false;
}

bool CameraFeed::DrawRecorded(RenderTexture& target) {
    // The sizes must be positive because `FillCovering` divides by them.
    if (!UpdateRecordedFrame() || _frame.empty() || _frameWidth <= 0 || _frameHeight <= 0)
        return false;
    FillCovering(_frame, _frameWidth, _frameHeight, target);
    return true;
}

void CameraFeed::ViewOf(const Camera& camera, const RenderTexture& target, SyntheticView& view) const {
    // Filled in place: the codes' texts keep their memory from one drawing to the next.
    std::size_t count = 0;
    FindObjectsOfType(_planes);
    for (SyntheticQrPlane* plane : _planes) {
        if (!plane->IsActiveAndEnabled())
            continue;
        // Existing entries are overwritten and the list grows only when it is too short. The
        // resize after the loop drops leftovers, for example the third entry when one of three
        // planes was disabled.
        if (count == view.codes.size())
            view.codes.emplace_back();
        view.codes[count++] = plane->ToCode();
    }
    view.codes.resize(count);
    view.camera.width = target.width();
    view.camera.height = target.height();
    view.camera.verticalFieldOfView = camera.fieldOfView;
    view.camera.pose = Pose(camera.GetNode().GetPosition(), camera.GetNode().GetRotation());
    view.options.blur = blur;
    view.options.noise = noise;
    view.options.lightingGradient = lightingGradient;
    view.options.supersampling = supersampling;
    // Seed 5 on the third drawing gives 8. The sum is unsigned, so a negative seed wraps round
    // instead of overflowing.
    view.options.seed = static_cast<std::uint32_t>(seed) + _draws;
    view.seed = seed;
    // The view may be reused, so a window left from an earlier drawing has to be cleared when the
    // target has no region.
    view.options.window.reset();
    if (const std::optional<Rect>& region = target.drawRegion()) {
        // The target's rectangle (origin at the bottom-left) as decoder rows from the top.
        const int x = static_cast<int>(std::floor(region->x));
        const int y = static_cast<int>(std::floor(region->y));
        // For a target 1000 rows high, a region from 100 to 300 above the bottom becomes rows 700
        // to 900 from the top. Edges are rounded outwards to whole pixels.
        view.options.window = SyntheticPictureOptions::Window{
            x, target.height() - static_cast<int>(std::ceil(region->yMax())), static_cast<int>(std::ceil(region->xMax())),
            target.height() - y};
    }
}

void CameraFeed::DrawView(const SyntheticView& view, RenderTexture& target) {
    // The picture is drawn into the buffer the last target gave back, then exchanged with the
    // target's: a target drawn again and again takes no new memory.
    SyntheticQrPicture picture;
    picture.pixels = std::move(_spare);
    SyntheticQrPicture::RenderInto(view.codes, view.camera, view.options, picture);
    // The target's old buffer must be taken before the new one is assigned; in the other order the
    // new picture itself would end up in `_spare`.
    _spare = std::move(target.pixels());
    target.pixels() = std::move(picture.pixels);
}

bool CameraFeed::DrawSynthetic(const Camera& camera, RenderTexture& target) {
    SyntheticView view;
    ViewOf(camera, target, view);
    DrawView(view, target);
    return true;
}

// Draws like `Draw`, but reports whether the target changed. Passing false for `kept` forces a
// drawing, which is needed whenever the target no longer holds the last preview.
CameraFeed::Preview CameraFeed::DrawPreview(const Camera& camera, RenderTexture& target, bool kept) {
    if (!_recordingOpened)
        OpenRecording();
    if (_recording || !(_syntheticOverride || source == CameraFeedSource::Synthetic)) {
        // The target now shows something other than the remembered synthetic view, so that view
        // must not justify skipping a later drawing.
        _previewedValid = false;
        return Draw(camera, target) ? Preview::Drawn : Preview::Nothing;
    }
    // This path doesn't go through `Draw`, so it advances the noise count itself.
    ++_draws;
    if (!_previewed)
        _previewed = std::make_unique<SyntheticView>(), _viewing = std::make_unique<SyntheticView>();
    ViewOf(camera, target, *_viewing);
    const std::size_t size = static_cast<std::size_t>(target.width()) * target.height();
    // The size test catches a target whose buffer was replaced or emptied since. A skipped drawing
    // also keeps its old noise, since the count isn't compared.
    if (kept && _previewedValid && _previewed->Same(*_viewing) && target.pixels().size() == size)
        return Preview::Unchanged;
    DrawView(*_viewing, target);
    // Swapping makes the drawn view the remembered one and leaves the older one, with its memory,
    // to be filled next time.
    std::swap(_previewed, _viewing);
    _previewedValid = true;
    return Preview::Drawn;
}

bool CameraFeed::DrawImage(RenderTexture& target) {
    if (!_picturesRead) {
        // Set first, so unreadable files are reported once. Changes to `images` after the first
        // drawing have no effect.
        _picturesRead = true;
        std::filesystem::path root;
        if (SceneRunner* runner = SceneRunner::Of(GetNode()))
            root = runner->ProjectRoot();
        for (const std::string& file : images) {
            std::filesystem::path path = file;
            // Without a project root a relative path stays as it is and is resolved against the
            // process's working directory.
            if (path.is_relative() && !root.empty())
                path = root / path;
            Result<DecodedPicture> decoded = ReadPicture(path);
            if (!decoded) {
                Debug::LogError("CameraFeed: can't read the picture \"" + path.string() + "\": " + decoded.error().message, this);
                // An unreadable picture is left out and the others move up, so the cycle is
                // shorter than the list.
                continue;
            }
            auto picture = std::make_shared<Picture>();
            static_cast<DecodedPicture&>(*picture) = std::move(*decoded);
            _pictures.push_back(std::move(picture));
        }
    }
    if (_pictures.empty())
        return false;
    // Unlike a picture folder, this list repeats: with three pictures of 2 seconds each, second 7
    // gives 3.5, then 3, and 3 % 3 is the first picture again.
    const double shown = imageDuration > 0.0f ? Time::timeAsDouble() / imageDuration : 0.0;
    const Picture& picture =
        *_pictures[static_cast<std::size_t>(std::max(0.0, std::floor(shown))) % _pictures.size()];

    // Nearest-pixel stretch; the target is bottom row first, the file top row first.
    const int w = target.width();
    const int h = target.height();
    for (int y = 0; y < h; ++y) {
        // Flips the rows while scaling: with 480 file rows on 1080, target row 0 gives 1079.5 *
        // 480 / 1080 = 479.8, the file's last row. Width and height scale separately, so
        // proportions aren't kept, and the whole target is filled whatever its draw region.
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
        .Fields(VONTRA_FIELDS(source, images, imageDuration, video, calibration, blur, noise, lightingGradient, supersampling,
                              seed));
}
