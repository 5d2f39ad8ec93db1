#include "Platform/Rendering/SyntheticQrPicture.h"

#include "Support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using QrScanTesting::TestCamera;

int DarkPixels(const SyntheticQrPicture& picture, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += picture.At(x, y).g < 50;  // ink; the background stays lighter
    return count;
}

TEST(SyntheticCameraTest, ProjectsWithYDownFromTheTop) {
    const SyntheticCamera camera = TestCamera();
    EXPECT_FLOAT_EQ(camera.FocalLength(), 600.0f);
    Vector2 centre = *camera.Project({0, 0, 1});
    EXPECT_FLOAT_EQ(centre.x, 320.0f);
    EXPECT_FLOAT_EQ(centre.y, 240.0f);
    Vector2 upRight = *camera.Project({0.1f, 0.05f, 1});
    EXPECT_NEAR(upRight.x, 320.0f + 60.0f, 1e-3f);
    EXPECT_NEAR(upRight.y, 240.0f - 30.0f, 1e-3f);
    EXPECT_FALSE(camera.Project({0, 0, -1}));

    // A camera turned to the right sees the world's forward on its left.
    SyntheticCamera turned = camera;
    turned.pose.rotation = Quaternion::Euler(0, 30, 0);
    EXPECT_LT(turned.Project({0, 0, 1})->x, 320.0f);
}

TEST(SyntheticQrPictureTest, HeadOnCodeIsUprightWithTheRowsBottomFirst) {
    SyntheticQrCode code;
    code.version = 2;
    code.width = 0.08f;
    code.pose.position = {0, 0.08f, 0.5f};  // in the upper half of the view
    const SyntheticQrPicture picture = SyntheticQrPicture::Render(code, TestCamera());
    const SyntheticQrTruth& truth = picture.truths[0];
    ASSERT_TRUE(truth.encoded);
    EXPECT_EQ(truth.dimension, 25);
    EXPECT_EQ(truth.version, 2);
    EXPECT_TRUE(truth.inView);
    EXPECT_NEAR(truth.pixelsPerModule, 600 * 0.08 / 0.5 / 25, 1e-3);

    // Corners of the symbol's own frame: top-left is up and left in the picture.
    const float half = 600 * 0.04f / 0.5f;
    const float middleY = 240 - 600 * 0.08f / 0.5f;
    EXPECT_NEAR(truth.corners[0].x, 320 - half, 1e-2);
    EXPECT_NEAR(truth.corners[0].y, middleY - half, 1e-2);
    EXPECT_NEAR(truth.corners[2].x, 320 + half, 1e-2);
    EXPECT_NEAR(truth.corners[2].y, middleY + half, 1e-2);
    const float module = 2 * half / 25;
    EXPECT_NEAR(truth.finderCentres[1].x, 320 + half - 3.5f * module, 1e-2);
    EXPECT_NEAR(truth.finderCentres[2].y, middleY + half - 3.5f * module, 1e-2);
    EXPECT_NEAR(truth.alignmentCentre->x, 320 + half - 6.5f * module, 1e-2);

    // The top-left finder's core is dark, the picture's top rows hold the code, and the
    // pixel array starts with the bottom row.
    const Color32 core = picture.At(static_cast<int>(truth.finderCentres[0].x), static_cast<int>(truth.finderCentres[0].y));
    EXPECT_LT(core.g, 50);
    EXPECT_GT(DarkPixels(picture, 0, 240), 1000);
    EXPECT_EQ(DarkPixels(picture, 240, 480), 0);
    EXPECT_EQ(picture.pixels.front(), picture.At(0, 479));
}

TEST(SyntheticQrPictureTest, SameSeedSamePicture) {
    SyntheticQrCode code;
    code.pose = Pose(Vector3(0.02f, 0, 0.4f), Quaternion::Euler(20, 30, 5));
    SyntheticPictureOptions options;
    options.noise = 5.0f;
    options.blur = 1.0f;
    options.seed = 3;
    const SyntheticQrPicture a = SyntheticQrPicture::Render(code, TestCamera(), options);
    const SyntheticQrPicture b = SyntheticQrPicture::Render(code, TestCamera(), options);
    options.seed = 4;
    const SyntheticQrPicture c = SyntheticQrPicture::Render(code, TestCamera(), options);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_NE(a.pixels, c.pixels);
}

TEST(SyntheticQrPictureTest, MirroredInvertedAndHiddenCodes) {
    SyntheticQrCode code;
    code.version = 1;
    code.mirrored = true;
    const SyntheticQrPicture mirrored = SyntheticQrPicture::Render(code, TestCamera());
    const SyntheticQrTruth& truth = mirrored.truths[0];
    // The symbol's top-left finder appears on the right.
    EXPECT_GT(truth.finderCentres[0].x, truth.finderCentres[1].x);

    code.mirrored = false;
    code.inverted = true;
    const SyntheticQrPicture inverted = SyntheticQrPicture::Render(code, TestCamera());
    const Vector2 core = inverted.truths[0].finderCentres[0];
    EXPECT_GT(inverted.At(static_cast<int>(core.x), static_cast<int>(core.y)).g, 150);

    // Seen from behind, the sheet is not drawn; the truth still says where it is.
    code.inverted = false;
    code.pose.rotation = Quaternion::Euler(0, 180, 0);
    const SyntheticQrPicture behind = SyntheticQrPicture::Render(code, TestCamera());
    EXPECT_EQ(DarkPixels(behind, 0, 480), 0);

    // A text too long for any version is not drawn.
    SyntheticQrCode huge;
    huge.text = std::string(8000, 'x');
    EXPECT_FALSE(SyntheticQrPicture::Render(huge, TestCamera()).truths[0].encoded);
}

TEST(QrEncoderTest, TextForVersionReachesExactlyThatVersion) {
    for (QrErrorCorrection level : {QrErrorCorrection::L, QrErrorCorrection::H})
        for (int version : {1, 3, 6, 10}) {
            SCOPED_TRACE(testing::Message() << "version " << version);
            std::string text = QrEncoder::TextForVersion(version, level, "id:");
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text.rfind("id:", 0), 0u);
            EXPECT_EQ(QrEncoder::Encode(text, level).width(), QrEncoder::DimensionOf(version));
            // The shortest such text: one letter less fits a smaller version.
            if (version > 1) {
                EXPECT_LT(QrEncoder::Encode(text.substr(0, text.size() - 1), level).width(),
                          QrEncoder::DimensionOf(version));
            }
        }
    EXPECT_EQ(QrEncoder::TextForVersion(1, QrErrorCorrection::L, std::string(100, 'a')), "");
    EXPECT_EQ(QrEncoder::TextForVersion(41, QrErrorCorrection::L), "");
}

}  // namespace
