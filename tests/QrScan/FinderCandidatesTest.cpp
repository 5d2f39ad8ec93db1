/*
 * Checks the search for finder patterns in a black-and-white picture, and how far the thorough
 * scan goes before it gives up. Synthetic pictures are rendered from a described scene, then
 * either binarized here for FinderCandidates::Any or handed as pixels to QrScanner::ScanThorough.
 * That scan reports through ThoroughScanStats, which lets the tests tell stopping early from going
 * on to further passes.
 */
#include "QrScan/FinderCandidates.h"
#include "QrScan/QrScanner.h"

#include "Platform/Qr/BitMatrix.h"
#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

using QrScan::FinderCandidates;
using QrScan::QrScanner;
using QrScan::ThoroughScanStats;

BitMatrix Binarized(const SyntheticQrPicture& picture) {
    const LuminanceSource levels = LuminanceSource::FromColor32(picture.pixels, picture.width, picture.height);
    // The threshold is computed from the same levels it is then applied to, so one cut-off serves
    // the entire picture.
    GlobalHistogramBinarizer binarizer(levels, GlobalHistogramBinarizer::ThresholdFor(levels));
    return binarizer.GetBlackMatrix();
}

// Distance, colour and blur come from the caller; size, tilt and noise are fixed, so a plain and
// an inverted picture with the same distance and blur differ in the code's colour alone.
SyntheticQrPicture CodeAt(float distance, bool inverted, float blur) {
    SyntheticQrCode code;
    code.text = "finder patterns";
    code.width = 0.1f;
    code.inverted = inverted;
    code.pose = Pose(Vector3(0.01f, 0.0f, distance), Quaternion::Euler(20.0f, 10.0f, 5.0f));
    SyntheticCamera camera;
    camera.width = 640;
    camera.height = 480;
    SyntheticPictureOptions options;
    options.blur = blur;
    options.noise = 3.0f;
    return SyntheticQrPicture::Render(code, camera, options);
}

TEST(FinderCandidatesTest, ACodesThreeFinderPatternsShowInEitherColour) {
    EXPECT_TRUE(FinderCandidates::Any(Binarized(CodeAt(0.25f, false, 0.8f)), false));
    const BitMatrix inverted = Binarized(CodeAt(0.25f, true, 0.8f));
    EXPECT_FALSE(FinderCandidates::Any(inverted, false)) << "light on dark only when asked";
    EXPECT_TRUE(FinderCandidates::Any(inverted, true));
    EXPECT_FALSE(FinderCandidates::Any(BitMatrix(200, 100), true)) << "a blank picture";
    // Five pixels a side can't hold even one finder pattern, which is seven modules wide, so the
    // search must cope with a picture smaller than its target.
    EXPECT_FALSE(FinderCandidates::Any(BitMatrix(5, 5), true));
}

// What the passes do, not how fast: a budget no machine reaches, so a slow, loaded or
// instrumented run still gets to each pass.
constexpr double kNoTimeLimit = 3600.0;

TEST(FinderCandidatesTest, TheThoroughScanOfAPictureWithoutACodeStopsAfterOnePass) {
    struct Case {
        int width, height;
        float blur, noise, yaw;
    };
    const Case cases[] = {{1600, 1200, 0.6f, 3.0f, 0.0f}, {1280, 720, 1.6f, 7.0f, 20.0f}, {745, 335, 1.1f, 5.0f, 40.0f},
                          {400, 300, 0.4f, 2.0f, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SyntheticCamera camera;
        camera.width = c.width;
        camera.height = c.height;
        camera.pose = Pose(Vector3::zero(), Quaternion::Euler(0.0f, c.yaw, 0.0f));
        SyntheticPictureOptions options;
        options.blur = c.blur;
        options.noise = c.noise;
        options.lightingGradient = 0.4f;
        // An empty list of codes leaves just the background, with its noise, blur and lighting
        // gradient.
        const SyntheticQrPicture wall = SyntheticQrPicture::Render(std::vector<SyntheticQrCode>{}, camera, options);
        ThoroughScanStats stats;
        EXPECT_FALSE(QrScanner::ScanThorough(wall.pixels, wall.width, wall.height, true, kNoTimeLimit, &stats));
        EXPECT_TRUE(stats.stoppedEarly);
        EXPECT_EQ(stats.passes, 1);
    }

    // A code the fast pass can't read (near, lit unevenly) goes on to the passes that read it.
    const SyntheticQrPicture uneven = QrScanTesting::UnevenlyLitCode();
    // Guards the case: if the fast pass could read this picture, the further passes would not be
    // put to the test.
    ASSERT_FALSE(QrScanner::Scan(uneven.pixels, uneven.width, uneven.height, true));
    ThoroughScanStats stats;
    std::optional<QrScan::QRScanResult> read =
        QrScanner::ScanThorough(uneven.pixels, uneven.width, uneven.height, true, kNoTimeLimit, &stats);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->content, "uneven light");
    EXPECT_FALSE(stats.stoppedEarly);
}

}  // namespace
