#pragma once

#include "Plinthar/AABB.h"
#include "Plinthar/PoseResult.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Pose.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "QrScan/QRScanResult.h"
#include "Platform/Serialization/ValueCodec.h"

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Camera;
class Node;
class Texture2D;

namespace QrScan {
class StopWatch;
}

namespace Plinthar {

enum class TrackingState { Searching = 0, Stabilizing = 1, Registered = 2 };
VONTRA_ENUM_NAMES(TrackingState, Searching, Stabilizing, Registered)
enum class SizeDeterminationMode { Fixed = 0, Map = 1, Function = 2, FunctionWithOffset = 3 };
VONTRA_ENUM_NAMES(SizeDeterminationMode, Fixed, Map, Function, FunctionWithOffset)
enum class InversionAttempt { Invert = 0, DontInvert = 1 };
VONTRA_ENUM_NAMES(InversionAttempt, Invert, DontInvert)

/// The printed width of the codes whose content contains `contains`.
struct WidthMapping {
    std::string contains;
    float width = 0.0f;
};

using GetWidthDelegate = std::function<float(const std::string& codeContent)>;
using GetWidthAndOffsetDelegate = std::function<void(const std::string& serialized, Pose& pose, float& width,
                                                     int& anchorId, std::string& rest)>;

using OnCodeDetectedEvent = Event<std::string>;
using OnCodeRegisteredEvent = Event<std::string, Node*>;
using OnPoseRegisteredEvent = Event<std::string, Pose>;
using OnCodeLostEvent = Event<>;
using OnStabilizeFailure = Event<std::string>;

/// Follows one QR code in the picture of the camera on its own node: searches for a code,
/// stabilises its pose over several samples, registers it by placing a node at the smoothed
/// pose, then refines that pose while watching whether the code is lost or replaced.
///
/// Each frame it first runs the result of the last scan, if one is waiting, then starts at most
/// one step when no scan is in flight and that step's interval has passed. A step captures a
/// reduced camera picture and scans it on a worker thread; the worker leaves the processing of
/// its result in a single pending slot for the frame loop.
class QRCodeTracker : public Component {
public:
    using PoseResult = Plinthar::PoseResult;

    QRCodeTracker();
    ~QRCodeTracker() override;

    /// Destroys the registered node and starts searching again, without raising an event.
    void Reset();
    /// Raises onCodeLost, then destroys the registered node and forgets its content.
    void Unregister();

    TrackingState trackingState() const { return _trackingState; }
    /// Content of the registered code; none while no code is registered.
    const std::optional<std::string>& registeredString() const { return _registeredString; }
    const Pose& registeredPose() const { return _registeredPose; }
    const Pose& intermediateSmoothed() const { return _intermediateSmoothed; }
    float lastWidth() const { return _lastWidth; }
    /// Content of the latest code found (after FunctionWithOffset, the anchor id); none after a reset.
    const std::optional<std::string>& lastContent() const { return _lastContent; }
    const std::optional<QrScan::QRScanResult>& lastScanResult() const { return _lastScanResult; }
    /// True while a scan runs on a worker thread.
    bool scanning() const;

    // Settings.
    SizeDeterminationMode sizeDetermination = SizeDeterminationMode::Fixed;
    float codeWidth = 0.0f;
    std::vector<WidthMapping> codeWidths{WidthMapping{}};
    GetWidthDelegate getWidthDelegate;
    GetWidthAndOffsetDelegate getWidthAndOffsetDelegate;
    NodeTemplate nodeTemplate;
    InversionAttempt inversionAttempt = InversionAttempt::Invert;
    float maxScanResolution = 250000.0f;
    float searchScanInterval = 0.5f;
    float stabilizeScanInterval = 0.0f;
    float refineScanInterval = 0.1f;
    float codeLossTimeout = 5.0f;
    float truncateTimeout = std::numeric_limits<float>::infinity();
    float requiredPrecision = 1.5f;
    bool debugMode = false;
    bool restrictY = false;
    int MAX_FAILS_UNTIL_SEARCH = 10;
    static constexpr float offsetDamping = 2.5f;
    int maxSamples = 500;
    static constexpr float confidence = 1.0f;
    int maxDebugBubbles = 10;

    // Events.
    OnCodeDetectedEvent onCodeDetected;
    OnCodeRegisteredEvent onCodeRegistered;
    OnPoseRegisteredEvent onPoseRegistered;
    OnCodeLostEvent onCodeLost;
    OnStabilizeFailure onStabilizeFailure;

    // State other components may set.
    Ref<Node> registeredNode;
    float lastPrecision = 0.0f;
    float stabilizingTime = 0.0f;
    std::string lastMeta;

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    friend struct QRCodeTrackerTestAccess;

    using SampleCallback = std::function<void(bool found)>;
    /// What the frame loop and the scanning worker share: the pending-result slot and the
    /// in-flight flag. The worker holds it too, so a tracker destroyed during a scan leaves
    /// the worker nothing freed to write to.
    struct ScanHandOff;

    void SearchStep();
    void StabilizeStep();
    void RefineStep();
    void Register(const Pose& pose, const std::string& content);

    void RecordSample(SampleCallback callback);
    /// The capture of a screen: `small` is the picture (at most about maxScanResolution pixels),
    /// `region` the part of the screen it shows; returns the reduction factor.
    static float CaptureArea(int screenWidth, int screenHeight, float maxScanResolution, AABB& small, AABB& region);
    /// The same for a part `area` of the screen: `small` is then the rectangle of the reduced
    /// target that shows it.
    static float CaptureArea(const AABB& area, float maxScanResolution, AABB& small, AABB& region);
    /// The part of the screen the next capture shows: the region of interest when the code was
    /// found by the last sample; otherwise, on a screen larger than maxScanResolution, a square
    /// of maxScanResolution pixels in the middle of the view at full resolution and the whole
    /// view by turns, the middle first (a learner points the camera at the code; one too far
    /// away to be read in the reduced whole view is read there); the whole view on a small
    /// screen.
    AABB NextCaptureArea(int screenWidth, int screenHeight);
    /// The code's bounds in a picture as screen pixels, grown by half their size and clamped to
    /// the screen: where the next capture looks for the code at full resolution.
    static AABB RegionAround(const QrScan::QRLocation& bounds, const AABB& small, int targetWidth, int targetHeight,
                             int screenWidth, int screenHeight);
    /// Renders the camera's whole view into a target of `targetWidth` × `targetHeight` pixels
    /// and reads its rectangle `small` into the picture.
    Texture2D Capture(const AABB& region, const AABB& small, int& targetWidth, int& targetHeight);
    /// The screen point of a point of a captured picture, in the decoder's coordinates (x right,
    /// y down from the picture's top, a pixel's centre at + 0.5). The picture is the rectangle
    /// `small` (origin at the bottom-left) of a target into which the camera rendered its whole
    /// view, so its pixels are square and screenHeight / targetHeight screen pixels wide, with
    /// the target's centre on the screen's centre.
    static Vector2 PictureToScreen(QrScan::Point point, const AABB& small, int targetWidth, int targetHeight,
                                   int screenWidth, int screenHeight);
    void ProcessResult(std::optional<QrScan::QRScanResult> result, const SampleCallback& callback,
                       const AABB& small, int targetWidth, int targetHeight, int screenWidth, int screenHeight,
                       QrScan::StopWatch& watch);
    /// The poses the scan's samples allow for a code of `width` (each refined on every module
    /// placed, and on the pattern centres, when no offset is set).
    std::vector<PoseResult> CandidatePoses(const AABB& small, int targetWidth, int targetHeight, int screenWidth,
                                           int screenHeight, float width, Pose& offset);
    /// Adds the candidates to the ring of samples (turned upright with restrictY).
    void KeepSamples(std::vector<PoseResult>& candidates, const PoseResult& best);
    /// Smooths the samples and registers the pose when it is steady and precise enough against
    /// `scale`; returns the smoothed pose.
    Pose UpdateRegistration(float scale);
    /// The printed width by sizeDetermination; sets `offset` in FunctionWithOffset mode.
    float DetermineWidth(Pose& offset);
    Pose Smoothed(float& stdDev) const;
    void ResetSamples();
    void AddDebugBubble(Vector3 position);

    TrackingState _trackingState = TrackingState::Searching;
    std::optional<std::string> _registeredString;
    Pose _registeredPose;
    Pose _intermediateSmoothed;
    float _lastWidth = 0.0f;
    std::optional<std::string> _lastContent;
    std::optional<QrScan::QRScanResult> _lastScanResult;

    float lastFoundTime = 0.0f;
    float lastSearch = 0.0f;
    float lastStabilize = 0.0f;
    float lastRefine = 0.0f;
    int stabilizeFails = 0;
    float registeredStdDev = std::numeric_limits<float>::max();
    std::vector<PoseResult> samples;
    int pointer = 0;
    float lastScanStart = 1.0f;
    float lastScanDuration = 1.0f;
    float lastCalcStart = 1.0f;
    float lastCalcDuration = 1.0f;
    std::vector<Ref<Node>> debugBubbles;
    int debugBubblesPointer = 0;

    Ref<Camera> cam;
    Ref<Camera> camCopy;
    Ref<Node> copyCameraNode;
    std::shared_ptr<ScanHandOff> _handOff;
    /// Counts resets; a scan's result is processed only in the generation that started it,
    /// and a step's completion only in the state that started it.
    unsigned _generation = 0;
    /// Where the code was last found (screen pixels, origin bottom-left); none once a sample
    /// missed it, so that the next capture shows the whole view again.
    std::optional<AABB> _regionOfInterest;
    /// Without a region of interest, captures show the middle of the view at full resolution
    /// and the whole view by turns, the middle first.
    bool _wholeViewNext = false;
};

}  // namespace Plinthar

/// A width mapping in a scene: {"contains": text, "width": metres}; keys left out keep "" and 0.
VONTRA_SCENE_RECORD(Plinthar::WidthMapping, contains, width)
