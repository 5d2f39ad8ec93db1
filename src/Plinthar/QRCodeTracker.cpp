/*
 * Finds a QR code in camera pictures and turns the decoded points into a smoothed world pose.
 * Update runs on the frame loop: it processes the result a finished scan left in the hand-off,
 * then lets the current state start its next step. RecordSample copies the camera, captures a
 * picture and hands the pixels to a worker. ProcessResult later converts the points with that
 * camera copy, adds candidate poses to a ring of samples and updates the smoothed and registered
 * poses. The step's callback comes last and decides on the state change, so it can read the
 * precision and pose just computed.
 */
#include "Plinthar/QRCodeTracker.h"

#include "Plinthar/PNP.h"
#include "Plinthar/PoseRefinement.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/DebugLines.h"
#include "Platform/Rendering/DebugMarker.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/GUI.h"
#include "QrScan/Extensions.h"
#include "QrScan/QrScanner.h"
#include "QrScan/StopWatch.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace Plinthar {

// Held through a shared_ptr by the tracker and by the running scan, so whichever lets go last
// frees it. An action still in the slot is then deleted without being run, and the tracker pointer
// it captured is not used.
struct QRCodeTracker::ScanHandOff {
    /// The pending-result slot: at most one action waiting for the frame loop.
    std::atomic<std::function<void()>*> qrScanCallback{nullptr};
    // Set by the frame loop before a scan is started and cleared by the worker after the slot is
    // filled. Update starts no step while it is set, which keeps one scan in flight at a time.
    std::atomic<bool> scanning{false};

    ~ScanHandOff() { delete qrScanCallback.exchange(nullptr); }
};

namespace {

const char* StateName(TrackingState state) {
    switch (state) {
    case TrackingState::Searching:
        return "Searching";
    case TrackingState::Stabilizing:
        return "Stabilizing";
    case TrackingState::Registered:
        return "Registered";
    }
    // Reached only for a value outside the enum, since the switch returns for its three states.
    return "";
}

// Real time, used for loss detection and the scan and calculation durations. Step intervals and
// the stabilising time use Time::timeSinceLevelLoad instead, so stamps of the two clocks must not
// be compared with each other.
float Now() { return Time::realtimeSinceStartup(); }

}  // namespace

// The header only declares ScanHandOff, so the object has to be created here, where the type is
// complete.
QRCodeTracker::QRCodeTracker() : _handOff(std::make_shared<ScanHandOff>()) {}

QRCodeTracker::~QRCodeTracker() = default;

bool QRCodeTracker::scanning() const { return _handOff->scanning.load(); }

// Without a camera the error is logged and the remaining set-up still runs; Update then starts no
// steps because cam is empty.
void QRCodeTracker::Start() {
    cam = GetComponent<Camera>();
    if (!cam)
        Debug::LogError("QRCodeTracker: no camera on the node \"" + GetNode().GetName() + "\"; tracking is off", this);
    // The copy lives on a node of its own, so it can keep the pose and lens of the captured frame
    // while the live camera moves on.
    copyCameraNode = Node::Create("CopyCamera");
    camCopy = copyCameraNode->AddComponent<Camera>();
    ResetSamples();
    // At least one slot, because AddDebugBubble uses the size as a divisor.
    debugBubbles.assign(static_cast<std::size_t>(std::max(maxDebugBubbles, 1)), Ref<Node>());
    debugBubblesPointer = 0;
    // Copied once at start: a later change of debugMode does not reach PNP from here.
    PNP::debugMode = debugMode;
}

void QRCodeTracker::Update() {
    // The flag before the slot: the worker fills the slot before it clears the flag, so a scan
    // seen finished here has left its result in the slot, and that result runs before a step
    // started below (read the other way round, a result landing in between would wait for a
    // frame while the next step started, and later be turned into rays with that step's
    // camera copy).
    const bool scanInFlight = _handOff->scanning.load();
    // The exchange empties the slot and takes ownership in one atomic step. The unique_ptr frees
    // the action even when it throws, for example because a width delegate is not set; the
    // exception is logged and the frame goes on.
    if (std::unique_ptr<std::function<void()>> action{_handOff->qrScanCallback.exchange(nullptr)}) {
        try {
            (*action)();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("QRCodeTracker: processing a scan failed: ") + e.what(), this);
        }
    }

    // The action run above may have changed the state, so the step started here already belongs to
    // the new one.
    if (cam && !scanInFlight) {
        const float now = Time::timeSinceLevelLoad();
        switch (_trackingState) {
        case TrackingState::Searching:
            if (lastSearch < now - searchScanInterval) {
                lastSearch = now;
                SearchStep();
            }
            break;
        case TrackingState::Stabilizing:
            // The strict comparison matters for an interval of 0: a step then starts on each frame
            // whose clock has advanced, provided no scan is in flight.
            if (lastStabilize < now - stabilizeScanInterval) {
                lastStabilize = now;
                StabilizeStep();
            }
            break;
        case TrackingState::Registered:
            if (lastRefine < now - refineScanInterval) {
                lastRefine = now;
                RefineStep();
            }
            break;
        }
    }

    // Covers a fifth of the remaining way per frame, also while a scan runs, so the node glides to
    // a new registered pose instead of jumping. After 10 frames about 11 % of the gap is left
    // (0.8^10 ≈ 0.107). The speed therefore depends on the frame rate.
    if (_registeredString && registeredNode) {
        Node& node = *registeredNode;
        const Vector3 position = node.GetPosition();
        node.SetPositionAndRotation(position + (_registeredPose.position - position) * 0.2f,
                                    Quaternion::Slerp(node.GetRotation(), _registeredPose.rotation, 0.2f));
    }
}

void QRCodeTracker::SearchStep() {
    // By the time the callback runs, ProcessResult has stored this sample's candidates, so the
    // detecting scan already counts towards stabilising. The state changes before the event, so
    // listeners see Stabilizing.
    RecordSample([this](bool found) {
        if (!found || _trackingState != TrackingState::Searching)
            return;
        _trackingState = TrackingState::Stabilizing;
        onCodeDetected.Invoke(_lastContent.value_or(""));
    });
}

void QRCodeTracker::StabilizeStep() {
    RecordSample([this](bool found) {
        if (_trackingState != TrackingState::Stabilizing)
            return;
        if (!found) {
            // Counts consecutive misses, as a hit sets the counter back to 0. With the default
            // limit of 10, the eleventh miss in a row discards the samples and returns to
            // Searching.
            if (++stabilizeFails > MAX_FAILS_UNTIL_SEARCH) {
                stabilizeFails = 0;
                ResetSamples();
                _trackingState = TrackingState::Searching;
                onStabilizeFailure.Invoke(_lastContent.value_or(""));
            }
            return;
        }
        stabilizeFails = 0;
        const float now = Time::timeSinceLevelLoad();
        // lastSearch is stamped when a search step starts and stays put while stabilising, so
        // after a detection this is the time since the detecting scan began.
        stabilizingTime = now - lastSearch;
        // Either the spread is small enough for the code's size or the time limit has passed. The
        // default truncateTimeout is infinite, so by default precision alone decides.
        const bool settled = lastPrecision < requiredPrecision || now - lastSearch > truncateTimeout;
        if (settled && _registeredString != _lastContent) {
            Register(_intermediateSmoothed, _lastContent.value_or(""));
            // Scaling by the code's width makes a template built one unit wide come out as wide as
            // the printed code. The node is checked again because listeners called inside Register
            // can clear it.
            if (registeredNode)
                registeredNode->localScale = Vector3(_lastWidth, _lastWidth, _lastWidth);
            _trackingState = TrackingState::Registered;
        }
    });
}

void QRCodeTracker::RefineStep() {
    // The content registered when the step starts, copied so that the result is compared with what
    // was being tracked at the time of the capture.
    std::optional<std::string> remembered = _registeredString;
    RecordSample([this, remembered](bool found) {
        if (_trackingState != TrackingState::Registered)
            return;
        if (!found) {
            // A single miss does not end the registration. lastFoundTime moves forward with each
            // decoded code, so with the default timeout the loss is declared by the first miss
            // that arrives more than 5 s after the last hit.
            if (lastFoundTime < Now() - codeLossTimeout) {
                Unregister();
                ResetSamples();
                _trackingState = TrackingState::Searching;
            }
            return;
        }
        // Another code is in view: the old registration ends, and the new content has to pass the
        // stabilising checks before it is registered.
        if (_lastContent != remembered) {
            Unregister();
            _trackingState = TrackingState::Stabilizing;
        }
    });
}

// Places the node directly at the pose; the gradual movement in Update applies to later
// corrections. Node, content and pose are stored before the events, so listeners can read them
// from the tracker. StabilizeStep switches to Registered after both events have returned.
void QRCodeTracker::Register(const Pose& pose, const std::string& content) {
    Node* parent = GetNode().GetParent();
    // Without a template, or when instantiating yields no node, an empty node takes its place, so
    // listeners receive a node either way.
    Node* node = nodeTemplate ? Instantiate(nodeTemplate, parent) : nullptr;
    if (!node)
        node = Node::Create("Registered code", parent);
    node->SetPositionAndRotation(pose.position, pose.rotation);
    registeredNode = node;
    _registeredString = content;
    _registeredPose = pose;
    onCodeRegistered.Invoke(content, node);
    onPoseRegistered.Invoke(content, pose);
}

void QRCodeTracker::Unregister() {
    // Raised first, while the node, content and pose can still be read by listeners. The tracking
    // state is left to the caller; RefineStep sets it right after this call.
    onCodeLost.Invoke();
    if (registeredNode)
        Object::Destroy(registeredNode.get());
    _registeredString.reset();
}

// Leaves the hand-off alone: if a scan is still running, its flag holds back the next step until
// the worker has finished, and the generation check then discards the result.
void QRCodeTracker::Reset() {
    if (registeredNode)
        Object::Destroy(registeredNode.get());
    stabilizeFails = 0;
    ResetSamples();
    _trackingState = TrackingState::Searching;
    _lastContent.reset();
    _registeredString.reset();
    lastMeta = "";
    ++_generation;  // a scan in flight belongs to what was reset: its result is dropped
    _regionOfInterest.reset();
}

void QRCodeTracker::RecordSample(SampleCallback callback) {
    lastScanStart = Now();
    auto watch = std::make_shared<QrScan::StopWatch>("Record");
    watch->Start();
    // Taken before the capture, because the live camera may move while the worker scans.
    // CandidatePoses solves with this copy, so the points must match the view it holds.
    camCopy->CopyFrom(*cam);

    AABB small;
    AABB region;
    CaptureArea(NextCaptureArea(Screen::width(), Screen::height()), maxScanResolution, small, region);

    std::vector<Color32> pixels;
    int targetWidth = 0;
    int targetHeight = 0;
    {
        // The inner scope releases the texture as soon as its pixels have been copied out.
        const Texture2D picture = Capture(region, small, targetWidth, targetHeight);
        watch->Round("Snapshot");
        pixels = picture.GetPixels32();
    }
    watch->Round("Format");

    // Must come before ScanAsync: set afterwards, it could overwrite the worker's clearing of the
    // flag, and no further step would ever start.
    _handOff->scanning.store(true);
    // The worker holds only the hand-off; the action it leaves runs on the frame loop, from
    // this tracker's own Update.
    QrScan::QrScanner::ScanAsync(
        std::move(pixels), small.w(), small.h(), inversionAttempt == InversionAttempt::Invert,
        [handOff = _handOff, this, callback = std::move(callback), small, targetWidth, targetHeight,
         screenWidth = Screen::width(), screenHeight = Screen::height(), watch,
         generation = _generation](std::optional<QrScan::QRScanResult> result) {
            // The action carries the picture's rectangle, the target size and the screen size of
            // the capture, since the screen may have another size by the time it runs. The
            // tracker's members are touched inside the action, not on the worker.
            auto* action = new std::function<void()>([this, callback, small, targetWidth, targetHeight, screenWidth,
                                                      screenHeight, watch, generation,
                                                      result = std::move(result)]() mutable {
                if (generation != _generation)
                    return;
                ProcessResult(std::move(result), callback, small, targetWidth, targetHeight, screenWidth,
                              screenHeight, *watch);
            });
            // The exchange returns what was in the slot before; an action that was not picked up
            // is deleted, so the newest result wins. The flag is cleared afterwards, as Update
            // relies on that order.
            delete handOff->qrScanCallback.exchange(action);
            handOff->scanning.store(false);
        });
}

float QRCodeTracker::CaptureArea(int screenWidth, int screenHeight, float maxScanResolution, AABB& small,
                                 AABB& region) {
    return CaptureArea(AABB(0, 0, screenWidth, screenHeight), maxScanResolution, small, region);
}

float QRCodeTracker::CaptureArea(const AABB& area, float maxScanResolution, AABB& small, AABB& region) {
    // Area shrinks with the square of the factor, hence the root. For 1920 × 1080 and the default
    // limit of 250000: 2073600 / 250000 = 8.29, factor 2.88, picture about 667 × 375. An area
    // below the limit gives a factor of 1 and is not enlarged.
    const float downsize = std::max(std::sqrt(static_cast<float>(area.w() * area.h()) / maxScanResolution), 1.0f);
    small = area / downsize;
    region = small * downsize;
    return downsize;
}

// Without a region of interest on a large screen, a call also flips the turn between middle and
// whole view, so it should be made once per capture.
AABB QRCodeTracker::NextCaptureArea(int screenWidth, int screenHeight) {
    const AABB screen(0, 0, screenWidth, screenHeight);
    if (_regionOfInterest)
        return *_regionOfInterest;
    // Converted to float before multiplying, so a very large screen cannot overflow int.
    const float pixels = static_cast<float>(screenWidth) * static_cast<float>(screenHeight);
    if (pixels <= maxScanResolution)
        return screen;
    const bool middle = !_wholeViewNext;
    _wholeViewNext = !_wholeViewNext;
    if (!middle)
        return screen;
    // A square of maxScanResolution pixels in the middle of the view (a code is square).
    const int side = static_cast<int>(std::sqrt(maxScanResolution));
    // With the default limit the side is 500, so a 1920 × 1080 screen gives the rectangle from
    // (710, 290) to (1210, 790). On a narrow screen the side is cut to the screen's size.
    const int width = std::min(screenWidth, side);
    const int height = std::min(screenHeight, side);
    const int x = (screenWidth - width) / 2;
    const int y = (screenHeight - height) / 2;
    return AABB(x, y, x + width, y + height);
}

AABB QRCodeTracker::RegionAround(const QrScan::QRLocation& bounds, const AABB& small, int targetWidth,
                                 int targetHeight, int screenWidth, int screenHeight) {
    std::optional<AABB> box;
    // The alignment point stands in for the fourth corner, which has no finder pattern of its own.
    for (QrScan::Point corner : {bounds.topLeft, bounds.topRight, bounds.alignmentPattern, bounds.bottomLeft}) {
        const Vector2 p = PictureToScreen(corner, small, targetWidth, targetHeight, screenWidth, screenHeight);
        const int x = static_cast<int>(std::floor(p.x));
        const int y = static_cast<int>(std::floor(p.y));
        // Starts from the first corner rather than from an empty box, which would pull the origin
        // in. The + 1 includes the whole pixel the point falls in, so the box is at least one
        // pixel wide and high.
        if (!box)
            box = AABB(x, y, x + 1, y + 1);
        box->Encapsulate(x, y);
        box->Encapsulate(x + 1, y + 1);
    }
    // Room for the code to move between two samples, and for its quiet zone.
    const int margin = std::max(box->w(), box->h()) / 2 + 16;
    return AABB(std::clamp(box->x - margin, 0, screenWidth), std::clamp(box->y - margin, 0, screenHeight),
                std::clamp(box->x2 + margin, 0, screenWidth), std::clamp(box->y2 + margin, 0, screenHeight));
}

// Borrows the live camera for one extra render. The culling mask is saved and put back, and the
// camera's target is cleared again, so that normal rendering continues afterwards.
Texture2D QRCodeTracker::Capture(const AABB& region, const AABB& small, int& targetWidth, int& targetHeight) {
    Camera& camera = *cam;
    const int cullingMask = camera.cullingMask;
    // Only the background, the live camera picture; in debug mode layer 8 as well.
    camera.cullingMask = debugMode ? 1 << 8 : 0;

    // The reduction factor, recovered from the top edges of the two rectangles. At full resolution
    // it is 1 and the target is as large as the screen, although just the rectangle is drawn and
    // read.
    const float s = static_cast<float>(region.y2) / static_cast<float>(small.y2);
    targetWidth = static_cast<int>(static_cast<float>(Screen::width()) / s);
    targetHeight = static_cast<int>(static_cast<float>(Screen::height()) / s);
    auto target = std::make_shared<RenderTexture>(targetWidth, targetHeight, 24);
    target->SetDrawRegion(small.ToRect());  // only the part that is read
    camera.targetTexture = target;
    Texture2D picture(small.w(), small.h(), TextureFormat::RGB24, false);
    camera.Render();
    // ReadPixels takes its pixels from the active target, so this has to come between rendering
    // and reading.
    RenderTexture::SetActive(target);
    picture.ReadPixels(small.ToRect(), 0, 0);

    camera.targetTexture = nullptr;
    RenderTexture::SetActive(nullptr);
    target->Release();
    camera.cullingMask = cullingMask;
    return picture;
}

// A return of 0 means that the width is unknown; ProcessResult then computes no pose. An exception
// for a missing delegate ends up in Update's catch. In both cases the step's callback is not
// called and the state stays as it is.
float QRCodeTracker::DetermineWidth(Pose& offset) {
    const std::string& content = *_lastContent;
    switch (sizeDetermination) {
    case SizeDeterminationMode::Fixed:
        return codeWidth;
    case SizeDeterminationMode::Map:
        // The first match in list order wins, so a specific text must stand before a more general
        // one: with "table" ahead of "table-12", the content "table-12" gets the width of "table".
        for (const WidthMapping& mapping : codeWidths)
            if (content.find(mapping.contains) != std::string::npos)
                return mapping.width;
        return 0.0f;
    case SizeDeterminationMode::Function:
        if (!getWidthDelegate)
            throw std::runtime_error("getWidthDelegate is not set");
        return getWidthDelegate(content);
    case SizeDeterminationMode::FunctionWithOffset: {
        if (!getWidthAndOffsetDelegate)
            throw std::runtime_error("getWidthAndOffsetDelegate is not set");
        float width = 0.0f;
        int anchorId = 0;
        std::string rest;
        getWidthAndOffsetDelegate(content, offset, width, anchorId, rest);
        // From here on the anchor id is what gets registered and compared as content. `content`
        // refers to the string inside _lastContent, so the decoded text cannot be read through it
        // after this assignment.
        _lastContent = std::to_string(anchorId);
        lastMeta = rest;
        return width;
    }
    }
    return 0.0f;
}

Vector2 QRCodeTracker::PictureToScreen(QrScan::Point point, const AABB& small, int targetWidth, int targetHeight,
                                       int screenWidth, int screenHeight) {
    // Render-target pixels, origin at the bottom-left, then screen pixels about the centres.
    const double targetX = small.x + point.x;
    // Flips y from the picture's downward axis to the target's upward one.
    const double targetY = small.y + small.h() - point.y;
    // Example: `small` covers a whole 666 × 375 target on a 1920 × 1080 screen, so the scale is
    // 2.88. The picture's top-left point (0, 0) maps to x = 960 − 333 · 2.88 = 0.96 and y = 540 +
    // 187.5 · 2.88 = 1080. Measuring from the centres spreads the rounding of the target's width
    // evenly over both sides.
    const double scale = static_cast<double>(screenHeight) / targetHeight;
    return {static_cast<float>(screenWidth * 0.5 + (targetX - targetWidth * 0.5) * scale),
            static_cast<float>(screenHeight * 0.5 + (targetY - targetHeight * 0.5) * scale)};
}

void QRCodeTracker::ProcessResult(std::optional<QrScan::QRScanResult> result, const SampleCallback& callback,
                                  const AABB& small, int targetWidth, int targetHeight, int screenWidth,
                                  int screenHeight, QrScan::StopWatch& watch) {
    // A miss drops the region of interest, so the next capture looks at a wider part again. The
    // last content is kept for the failure event.
    if (!result) {
        _regionOfInterest.reset();
        callback(false);
        return;
    }
    _regionOfInterest = RegionAround(result->bounds, small, targetWidth, targetHeight, screenWidth, screenHeight);
    // Clamping can leave nothing of a region whose code lies off the screen; an empty area could
    // not be captured.
    if (_regionOfInterest->w() <= 0 || _regionOfInterest->h() <= 0)
        _regionOfInterest.reset();
    watch.Round("Scan");
    // Measured from before the capture to this point, so it includes the wait for the frame loop
    // to pick up the result.
    lastScanDuration = Now() - lastScanStart;
    lastCalcStart = Now();
    _lastContent = result->content;
    lastFoundTime = Now();
    // Moved last, after the bounds and the content have been read from it. CandidatePoses works
    // from the member.
    _lastScanResult = std::move(result);

    Pose offset = Pose::identity();
    const float width = DetermineWidth(offset);
    if (width == 0.0f)
        return;
    _lastWidth = width;

    std::vector<PoseResult> candidates =
        CandidatePoses(small, targetWidth, targetHeight, screenWidth, screenHeight, width, offset);
    // The comparison is reversed, so the minimum is the candidate with the largest weight.
    const PoseResult best = QrScan::Extensions::Min(
        candidates, [](const PoseResult& x, const PoseResult& y) { return x.weight - y.weight < 0.0f ? 1 : -1; });

    // The size the spread is judged against. The factor 4 matches Smoothed, whose deviation adds
    // up four corner distances. With an offset it grows with the offset's length, since the same
    // angular error moves a distant point further: an offset of length 2 gives 2 · 2.5 + 1 = 6.
    const float k = sizeDetermination == SizeDeterminationMode::FunctionWithOffset
                        ? offset.position.magnitude() * offsetDamping + 1.0f
                        : 4.0f;
    const float scale = _lastWidth * k;

    KeepSamples(candidates, best);
    const Pose smoothed = UpdateRegistration(scale);
    if (debugMode)
        AddDebugBubble(smoothed.position);

    lastCalcDuration = Now() - lastCalcStart;
    watch.Round("Calculate");
    callback(true);
}

std::vector<PoseResult> QRCodeTracker::CandidatePoses(const AABB& small, int targetWidth, int targetHeight,
                                                      int screenWidth, int screenHeight, float width, Pose& offset) {
    // A sample's picture pixel, by its centre, to a screen point (y up); module coordinates to
    // the code plane in metres with its origin at the code's centre.
    const float f = width / static_cast<float>(_lastScanResult->position.dimension);
    const float half = width / 2.0f;
    // A recorded camera with a lens calibration: its distortion and principal point are taken
    // out, so that the points lie where the camera's ideal pinhole would see them.
    const CameraFeed* feed = cam ? cam->GetComponent<CameraFeed>() : nullptr;
    // Focal length in screen pixels from the vertical field of view: 1080 rows and 60° give 540 /
    // tan 30° ≈ 935.
    const float focal = static_cast<float>(screenHeight * 0.5 /
                                           std::tan(static_cast<double>(camCopy->fieldOfView) * 0.5 * Mathf::Deg2Rad));
    auto toScreen = [&](QrScan::Point point) {
        const Vector2 image = PictureToScreen(point, small, targetWidth, targetHeight, screenWidth, screenHeight);
        return feed ? feed->IdealPicturePoint(image, screenWidth, screenHeight, focal) : image;
    };
    auto toPlane = [&](const std::vector<QrScan::Sample>& picked) {
        std::vector<QrScan::Sample> plane;
        plane.reserve(picked.size());
        for (const QrScan::Sample& sample : picked) {
            // Samples name a pixel by its index, so + 0.5 moves to its centre. The pattern centres
            // further down are already in centre coordinates and go through toScreen unchanged.
            const Vector2 image = toScreen(QrScan::Point(sample.image.x + 0.5, sample.image.y + 0.5));
            const float paramX = static_cast<float>(sample.param.x) * f - half;
            const float paramY = static_cast<float>(sample.param.y) * f - half;
            plane.emplace_back(QrScan::Point(image.x, image.y), QrScan::Point(paramX, paramY));
        }
        return plane;
    };
    const std::vector<QrScan::Sample> converted = toPlane(_lastScanResult->samples);
    std::vector<PoseResult> candidates = PNP::PNPoses(converted, width, *camCopy, offset);
    // Each candidate solves from three samples; refined, it rests on every module that its
    // grey edges place (the sampler's few when the scan placed none). An offset pose has no
    // code-plane corners left to refine.
    if (offset == Pose::identity()) {
        // With the finder centres (and the alignment centre, measured from version 2 on): each
        // is the centroid of a whole pattern core, more than a sample's edges.
        std::vector<QrScan::Sample> observed =
            _lastScanResult->edgeSamples.empty() ? converted : toPlane(_lastScanResult->edgeSamples);
        const QrScan::QRLocation& position = _lastScanResult->position;
        const double d = position.dimension;
        std::vector<std::pair<QrScan::Point, QrScan::Point>> centres = {
            {position.topLeft, {3.5, 3.5}}, {position.topRight, {d - 3.5, 3.5}}, {position.bottomLeft, {3.5, d - 3.5}}};
        // A code of 21 modules, version 1, has no alignment pattern. With 25 modules its centre
        // lies at 25 − 6.5 = 18.5 in both directions.
        if (position.dimension > 21)
            centres.push_back({position.alignmentPattern, {d - 6.5, d - 6.5}});
        for (const auto& [picture, module] : centres) {
            const Vector2 image = toScreen(picture);
            observed.emplace_back(QrScan::Point(image.x, image.y),
                                  QrScan::Point(static_cast<float>(module.x) * f - half, static_cast<float>(module.y) * f - half));
        }
        for (PoseResult& candidate : candidates)
            RefinePose(candidate, observed, *camCopy, width);
    }
    return candidates;
}

// `best` serves the debug rays alone, which are brighter the closer a candidate's weight comes to
// the best. Every candidate enters the ring, and once it is full the oldest entries are
// overwritten.
void QRCodeTracker::KeepSamples(std::vector<PoseResult>& candidates, const PoseResult& best) {
    for (PoseResult& candidate : candidates) {
        if (debugMode) {
            const float grey = best.weight != 0.0f ? candidate.weight / best.weight : 1.0f;
            DebugLines::DrawRay(candidate.pose.position, candidate.pose.forward(), Color(grey, grey, grey, 1.0f));
        }
        // Applies the shortest turn that brings the pose's up axis onto the world's up axis, which
        // removes the tilt.
        if (restrictY)
            candidate.pose.rotation =
                Quaternion::FromToRotation(candidate.pose.up(), Vector3::up()) * candidate.pose.rotation;
        samples[static_cast<std::size_t>(pointer)] = candidate;
        pointer = (pointer + 1) % static_cast<int>(samples.size());
    }
}

Pose QRCodeTracker::UpdateRegistration(float scale) {
    float spread = 0.0f;
    const Pose smoothed = Smoothed(spread);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped. A value of 0.9962 corresponds to 10°.
    const float dot = std::fabs(Quaternion::Dot(smoothed.rotation, _registeredPose.rotation));
    const float angle = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * Mathf::Rad2Deg;
    const float distance = Vector3::Distance(smoothed.position, _registeredPose.position);
    const float ratio = spread / scale;

    // Forgets the best spread so far when the samples scatter widely, or when they agree on a
    // place clearly away from the registered one. For a 0.1 m code with a scale of 0.4, that means
    // a spread above 0.8, or a shift above 0.067 m or a turn above 10° at an acceptable ratio.
    if (spread > 2.0f * scale || ((distance > scale / 6.0f || angle > 10.0f) && ratio < requiredPrecision))
        registeredStdDev = std::numeric_limits<float>::max();  // the next acceptable pose replaces it
    // A pose replaces the registered one only if its spread is smaller than that of the last
    // accepted pose. Small jitter therefore does not move a registration that rests on tighter
    // samples.
    if (spread < registeredStdDev && ratio < requiredPrecision && _registeredString) {
        registeredStdDev = spread;
        _registeredPose = smoothed;
    }
    lastPrecision = ratio;
    _intermediateSmoothed = smoothed;
    return smoothed;
}

// Works in three passes: the mean of each corner, each entry's distance from those means, then a
// weighted average of the entries close to them. Corners are compared instead of poses because
// they express position and rotation errors in one length.
Pose QRCodeTracker::Smoothed(float& stdDev) const {
    Vector3 meanCorner[4];
    int count = 0;
    for (const PoseResult& entry : samples) {
        if (entry.weight <= 0.0f)
            continue;
        ++count;
        for (int i = 0; i < 4; ++i)
            meanCorner[i] += entry.corners[static_cast<std::size_t>(i)];
    }
    for (Vector3& corner : meanCorner)
        corner /= static_cast<float>(count);  // NaN without entries: nothing is accepted below

    std::vector<float> deviation(samples.size(), 0.0f);
    float sumOfSquares = 0.0f;
    for (std::size_t e = 0; e < samples.size(); ++e) {
        if (samples[e].weight <= 0.0f)
            continue;
        for (int i = 0; i < 4; ++i)
            deviation[e] += Vector3::Distance(meanCorner[i], samples[e].corners[static_cast<std::size_t>(i)]);
        sumOfSquares += deviation[e] * deviation[e];
    }
    // The root mean square of the entries' four-corner sums. If every corner is 0.05 off, the
    // deviation is 0.2; against a scale of 0.4 that is a ratio of 0.5.
    stdDev = std::sqrt(sumOfSquares / static_cast<float>(count));

    Pose pose = samples.empty() ? Pose() : samples.front().pose;
    float total = 0.0f;
    for (std::size_t e = 0; e < samples.size(); ++e) {
        const PoseResult& entry = samples[e];
        // Written as a negated <= so that NaN also leaves the entry out, while a lone entry, with
        // deviation and spread both 0, still passes.
        if (entry.weight <= 0.0f || !(deviation[e] <= confidence * stdDev))
            continue;
        total += entry.weight;
        // Running weighted mean: the first accepted entry gets t = 1 and replaces the starting
        // pose. With weights 1 and 3, the second gets t = 0.75, leaving a quarter for the first.
        const float t = entry.weight / total;
        pose.rotation = Quaternion::Slerp(pose.rotation, entry.pose.rotation, t);
        pose.position = pose.position * (1.0f - t) + entry.pose.position * t;
    }
    return pose;
}

// A weight of 0 marks the slots as empty, so the zero quaternion is a placeholder and takes no
// part in the average. A changed maxSamples takes effect here; at least one slot is kept for the
// ring's modulo.
void QRCodeTracker::ResetSamples() {
    PoseResult empty;
    empty.pose = Pose(Vector3::zero(), Quaternion(0.0f, 0.0f, 0.0f, 0.0f));
    samples.assign(static_cast<std::size_t>(std::max(maxSamples, 1)), empty);
    pointer = 0;
}

void QRCodeTracker::AddDebugBubble(Vector3 position) {
    Node* marker = DebugMarker::CreateSphere(position, 0.005f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    debugBubbles[static_cast<std::size_t>(debugBubblesPointer)] = marker;
    debugBubblesPointer = (debugBubblesPointer + 1) % static_cast<int>(debugBubbles.size());
    // The slot ahead holds the oldest marker. Emptying it now leaves it free for the next call,
    // which can store its marker without losing track of an old one.
    Ref<Node>& next = debugBubbles[static_cast<std::size_t>(debugBubblesPointer)];
    if (next)
        Object::Destroy(next.get());
    next = nullptr;
}

void QRCodeTracker::OnGUI() {
    GUI::skin().textField.fontSize = 20;
    // The content is dereferenced below, so nothing is drawn before the first hit or after a
    // reset.
    if (!debugMode || !_lastContent)
        return;
    const std::string lines[6] = {
        "QR Content: " + *_lastContent,
        std::string("Tracking state: ") + StateName(_trackingState),
        "Precision: " + NumberFormat::General(lastPrecision),
        "Samples: " + (_lastScanResult ? std::to_string(_lastScanResult->samples.size()) : std::string("/")),
        "Scan time: " + NumberFormat::General(lastScanDuration),
        "Calc time: " + NumberFormat::General(lastCalcDuration),
    };
    for (int i = 0; i < 6; ++i)
        GUI::TextField(Rect(30.0f, 10.0f + 30.0f * static_cast<float>(i), 700.0f, 30.0f), lines[i]);
}

}  // namespace Plinthar

// ---------------------------------------------------------------------------------------------
// Scene type

void RegisterQRCodeTracker(TypeRegistry& registry) {
    using namespace Plinthar;
    // The two width delegates are not among the scene fields, so the modes that use them need code
    // that sets them.
    registry.Register<QRCodeTracker>("QRCodeTracker", "Plinthar.QRCodeTracker")
        .Describe("Follows one QR code in the picture of the camera on its own node: searches for a code, stabilises its pose over several samples, registers it by placing a node at the smoothed pose, then refines that pose while watching whether the code is lost or replaced.")
        .Fields(VONTRA_FIELDS(sizeDetermination, codeWidth, codeWidths, nodeTemplate, inversionAttempt,
                              maxScanResolution, searchScanInterval, stabilizeScanInterval,
                              refineScanInterval, codeLossTimeout, truncateTimeout, requiredPrecision,
                              debugMode, restrictY, MAX_FAILS_UNTIL_SEARCH, maxSamples, maxDebugBubbles,
                              onCodeDetected, onCodeRegistered, onPoseRegistered, onCodeLost,
                              onStabilizeFailure))
        .Method("Reset", &QRCodeTracker::Reset)
        .Method("Unregister", &QRCodeTracker::Unregister)
        .Property("trackingState", &QRCodeTracker::trackingState);
}
