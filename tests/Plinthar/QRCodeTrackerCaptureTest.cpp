// The road of a point from the world to a pose candidate: the renderer draws it into the
// capture's picture, the scanner finds it there in decoder coordinates, and the tracker turns
// those into the screen point whose camera ray passes through it. Each step has its own
// conventions (pixel centres at + 0.5, rows from the top or from the bottom, a picture smaller
// than the screen); these tests follow known points along the whole road.

#include "Plinthar/TrackerFixture.h"

#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/SyntheticQrPicture.h"

#include <cmath>

namespace PlintharTesting {
namespace {

/// The size of the target the tracker renders a screen of width × height into, and the
/// rectangle of it that the picture holds.
struct CaptureSize {
    AABB small;
    int targetWidth = 0;
    int targetHeight = 0;
};

CaptureSize CaptureSizeOf(int width, int height) {
    CaptureSize size;
    AABB region;
    QRCodeTrackerTestAccess::CaptureArea(width, height, 250000.0f, size.small, region);
    const float s = static_cast<float>(region.y2) / static_cast<float>(size.small.y2);
    size.targetWidth = static_cast<int>(static_cast<float>(width) / s);
    size.targetHeight = static_cast<int>(static_cast<float>(height) / s);
    return size;
}

Vector2 ToScreen(QrScan::Point picturePoint, const CaptureSize& size) {
    return QRCodeTrackerTestAccess::PictureToScreen(picturePoint, size.small, size.targetWidth, size.targetHeight,
                                                    Screen::width(), Screen::height());
}

/// The world point of a point in the scan's module coordinates of a code seen from the front:
/// the scan's (u, v) is the symbol's (v, u), v down its left edge and u along its top edge.
Vector3 WorldOfScanModule(const Node& code, float width, int dimension, QrScan::Point module) {
    const float n = static_cast<float>(dimension);
    const Vector3 local((static_cast<float>(module.y) / n - 0.5f) * width,
                        (0.5f - static_cast<float>(module.x) / n) * width, 0.0f);
    return code.GetPosition() + code.GetRotation() * local;
}

struct ScreenCase {
    int width, height;
};

constexpr ScreenCase kScreens[] = {
    {2400, 1080},  // captured at 745 × 335 of a 745 × 335 target
    {1920, 1200},  // 694 × 360 of a 694 × 360 target
    {3000, 1400},  // 732 × 341 of a 732 × 341 target
    {640, 360},    // below the limit: captured at full size
};

TEST_F(TrackerFixture, PicturePointsMapOntoTheScreenPointsOfTheSameWorldPoints) {
    Load();
    Camera& camera = *host.ActiveScene()->Find("World/ARCamera")->GetComponent<Camera>();
    camera.GetNode().SetPositionAndRotation(Vector3(0.1f, 0.2f, -0.1f), Quaternion::Euler(-8.0f, 12.0f, 3.0f));
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Screen::SetResolution(c.width, c.height);
        const CaptureSize size = CaptureSizeOf(c.width, c.height);
        // The camera as the feed draws it into the capture's target.
        SyntheticCamera picture;
        picture.width = size.targetWidth;
        picture.height = size.targetHeight;
        picture.verticalFieldOfView = camera.fieldOfView;
        picture.pose = Pose(camera.GetNode().GetPosition(), camera.GetNode().GetRotation());
        for (const Vector3 local : {Vector3(0, 0, 0.5f), Vector3(0.2f, -0.1f, 0.6f), Vector3(-0.35f, 0.18f, 0.7f),
                                    Vector3(0.3f, 0.15f, 0.4f)}) {
            const Vector3 world = picture.pose.position + picture.pose.rotation * local;
            const Vector2 inPicture = *picture.Project(world);
            const Vector2 screen = ToScreen(QrScan::Point(inPicture.x, inPicture.y), size);
            const Vector3 expected = camera.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.x, expected.x, 0.01f) << "at " << local.x << ", " << local.y;
            EXPECT_NEAR(screen.y, expected.y, 0.01f) << "at " << local.x << ", " << local.y;
        }
    }
}

TEST_F(TrackerFixture, ScannedPointsLieOnTheScreenPointsOfTheirModules) {
    // A clean version-2 code filling part of a phone screen's capture: about 4 pixels a module.
    Screen::SetResolution(2400, 1080);
    Load();
    CameraFeed& feed = *host.ActiveScene()->Find("World/ARCamera")->GetComponent<CameraFeed>();
    feed.noise = 0.0f;
    feed.blur = 0.0f;
    feed.lightingGradient = 0.0f;
    plane().text = "P-101";
    plane().version = 2;
    code().SetPositionAndRotation(Vector3(0.04f, -0.03f, 0.25f), Quaternion::Euler(12.0f, -18.0f, 4.0f));
    ASSERT_TRUE(host.RunUntil([&] { return tracker().lastScanResult().has_value(); }, 120));

    const QrScan::QRScanResult& result = *tracker().lastScanResult();
    ASSERT_EQ(result.position.dimension, 25);
    const Camera& camera = *host.ActiveScene()->Find("World/ARCamera")->GetComponent<Camera>();
    const CaptureSize size = CaptureSizeOf(2400, 1080);
    const double pixel = 1080.0 / size.targetHeight;  // screen pixels per picture pixel
    const double d = 25.0;

    // The finder centres as the scan names them: the decoder's points, in picture coordinates.
    struct Named {
        const char* name;
        QrScan::Point picture;
        QrScan::Point module;
    };
    const Named finders[] = {{"topLeft", result.position.topLeft, {3.5, 3.5}},
                             {"topRight", result.position.topRight, {d - 3.5, 3.5}},
                             {"bottomLeft", result.position.bottomLeft, {3.5, d - 3.5}},
                             {"alignmentPattern", result.position.alignmentPattern, {d - 6.5, d - 6.5}}};
    for (const Named& f : finders) {
        SCOPED_TRACE(f.name);
        const Vector2 screen = ToScreen(f.picture, size);
        const Vector3 expected = camera.WorldToScreenPoint(WorldOfScanModule(code(), 0.1f, 25, f.module));
        // Off by half a picture pixel in either axis is a convention mismatch, not measurement.
        EXPECT_NEAR(screen.x, expected.x, 0.25 * pixel);
        EXPECT_NEAR(screen.y, expected.y, 0.25 * pixel);
    }

    // Samples are whole pixels of the bit matrix, read by their centres. A sample centres
    // itself on the run of its colour, which may reach into the next module, so each lies
    // within about a module of its module's centre.
    ASSERT_GE(result.samples.size(), 16u);
    for (const QrScan::Sample& s : result.samples) {
        const Vector2 screen = ToScreen(QrScan::Point(s.image.x + 0.5, s.image.y + 0.5), size);
        const Vector3 expected = camera.WorldToScreenPoint(WorldOfScanModule(code(), 0.1f, 25, s.param));
        EXPECT_LT(std::hypot(screen.x - expected.x, screen.y - expected.y), 5.0 * pixel)
            << "sample of module " << s.param.ToString();
    }
}

}  // namespace
}  // namespace PlintharTesting
