// A recorded camera with a distorting lens: the tracker takes the lens calibration into
// account when it maps the scanned points, and tracks the code more closely with it.

#include "Plinthar/TrackerFixture.h"

#include "Platform/Calibration/LensCalibration.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Services/Application.h"
#include "Support/TempFolder.h"

#include <fstream>

namespace PlintharTesting {
namespace {

struct Errors {
    bool registered = false;
    float millimetres = 0.0f;
    float degrees = 0.0f;
};

class QRCodeTrackerLensTest : public TrackerFixture {
protected:
    ~QRCodeTrackerLensTest() override {
        Application::SetSetting("camera.source", "");
        Application::SetSetting("camera.calibration", "");
    }

    /// The lens of the recorded camera: a wide-angle lens's barrel distortion, the principal
    /// point a little off the middle.
    static LensCalibration Lens() {
        LensCalibration lens;
        lens.width = 640;
        lens.height = 360;
        lens.fx = lens.fy = 180.0 / std::tan(30.0 * Mathf::Deg2Rad);  // the scene camera's 60°
        lens.cx = 319.5 + 7.0;
        lens.cy = 179.5 - 5.0;
        lens.k1 = -0.28;
        lens.k2 = 0.08;
        return lens;
    }

    /// Writes the code as the lens sees it into a folder of one picture.
    void WriteDistortedPicture() {
        SyntheticCamera view;
        view.width = 640;
        view.height = 360;
        view.verticalFieldOfView = 60.0f;
        view.pose = Pose(Vector3::zero(), Quaternion::identity());
        SyntheticPictureOptions options;
        options.noise = 2.0f;
        options.blur = 0.5f;
        const SyntheticQrPicture ideal = SyntheticQrPicture::Render(plane().ToCode(), view, options);
        std::vector<Color32> topFirst(ideal.pixels.size());
        for (int y = 0; y < ideal.height; ++y)
            std::copy_n(ideal.pixels.begin() + static_cast<std::ptrdiff_t>(ideal.height - 1 - y) * ideal.width,
                        ideal.width, topFirst.begin() + static_cast<std::ptrdiff_t>(y) * ideal.width);
        const LensCalibration lens = Lens();
        DecodedPicture distorted{640, 360, lens.DistortPicture(topFirst, lens.fx)};
        const std::vector<std::uint8_t> png = EncodePng(distorted);
        std::filesystem::create_directories(folder.path() / "frames");
        std::ofstream(folder.path() / "frames" / "0.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        ASSERT_FALSE(lens.Write(folder.path() / "lens.json"));
    }

    Errors Track(bool withCalibration) {
        Application::SetSetting("camera.source", (folder.path() / "frames").string());
        Application::SetSetting("camera.calibration", withCalibration ? (folder.path() / "lens.json").string() : "");
        Load();
        Errors errors;
        errors.registered = RunUntilState(TrackingState::Registered);
        if (!errors.registered)
            return errors;
        host.RunFrames(60);
        const Node& node = *tracker().registeredNode;
        errors.millimetres = Vector3::Distance(node.GetPosition(), codePose.position) * 1000.0f;
        // A registered code's node looks along the code's up, its up out of the code's face.
        errors.degrees =
            Quaternion::Angle(node.GetRotation(), Quaternion::LookRotation(codePose.rotation * Vector3::up(),
                                                                           codePose.rotation * Vector3::back()));
        return errors;
    }

    TempFolder folder;
    Pose codePose;
};

TEST_F(QRCodeTrackerLensTest, ADistortedPictureIsTrackedMoreCloselyWithItsCalibration) {
    Load();
    // Off the middle of the view, where the lens bends the picture most.
    code().SetPositionAndRotation(Vector3(0.13f, 0.06f, 0.42f), Quaternion::Euler(10.0f, 15.0f, 0.0f));
    codePose = Pose(code().GetPosition(), code().GetRotation());
    WriteDistortedPicture();

    const Errors without = Track(false);
    const Errors with = Track(true);
    ASSERT_TRUE(with.registered);
    EXPECT_LT(with.millimetres, 3.0f);
    EXPECT_LT(with.degrees, 2.0f);
    if (without.registered) {
        EXPECT_LT(with.millimetres * 3.0f, without.millimetres)
            << "with " << with.millimetres << " mm, without " << without.millimetres << " mm";
        EXPECT_LT(with.degrees, without.degrees);
    }
}

}  // namespace
}  // namespace PlintharTesting
