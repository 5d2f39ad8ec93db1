/*
 * Synthetic pictures of QR codes are rendered with known truth, decoded, and compared with it in
 * text, flags and geometry. DecodePicture is the common path: colours become luminance, luminance
 * goes to a binarizer, and the decoder gets either the binarizer or only its black matrix. The
 * decoder lists finder centres in another order than the truth does, so comparisons go through a
 * helper that pairs them up. Some tests cover upright, mirrored, inverted and axis-tilted symbols,
 * others pictures and matrices with nothing to read.
 */
#include "Platform/Qr/QrDecoder.h"

#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using QrScanTesting::RenderTestPicture;
using QrScanTesting::TestCode;

/// Decodes through the binarizer (grey levels at hand) or from its black matrix alone.
std::optional<QrDecodeResult> DecodePicture(const SyntheticQrPicture& picture, QrDecodeOptions options = {},
                                            bool fromGreyLevels = true) {
    LuminanceSource source = LuminanceSource::FromColor32(picture.pixels, picture.width, picture.height);
    GlobalHistogramBinarizer binarizer(source);
    // With the binarizer the decoder can still reach the grey levels; with the matrix it has just
    // black and white to work from. Both start from the same picture, so a difference in outcome
    // comes from the decoder.
    if (fromGreyLevels)
        return QrDecoder(options).Decode(binarizer);
    return QrDecoder(options).Decode(binarizer.GetBlackMatrix());
}

// Distance in pixels between a reported point and the true one.
float Gap(ResultPoint p, Vector2 truth) { return std::hypot(p.x - truth.x, p.y - truth.y); }

/// Finder centres bottom-left, top-left, top-right of the symbol's own frame, each within a
/// fraction of a pixel of the truth.
void ExpectFinderCentresNearTheTruth(const QrDecodeResult& result, const SyntheticQrTruth& truth) {
    // A fatal assertion leaves only this helper, not the calling test. It is needed here because
    // the lines below index the first three points.
    ASSERT_GE(result.resultPoints.size(), 3u);
    // The truth lists top-left, top-right, bottom-left, while the result lists bottom-left,
    // top-left, top-right. Hence result 0 pairs with truth 2, 1 with 0, and 2 with 1.
    EXPECT_LT(Gap(result.resultPoints[0], truth.finderCentres[2]), 0.6f);
    EXPECT_LT(Gap(result.resultPoints[1], truth.finderCentres[0]), 0.6f);
    EXPECT_LT(Gap(result.resultPoints[2], truth.finderCentres[1]), 0.6f);
}

// Distance is in metres and angle in degrees, as the generated test names show.
struct GeometryCase {
    int version;
    float distance;
    float angle;
};

class QrDecoderGeometryTest : public testing::TestWithParam<GeometryCase> {};

// Finder centres in the order bottom-left, top-left, top-right of the symbol, then the
// alignment centre, each within a fraction of a pixel of where the picture shows them.
TEST_P(QrDecoderGeometryTest, ReportsPatternCentresNearTheTruth) {
    const GeometryCase c = GetParam();
    const SyntheticQrPicture picture = RenderTestPicture(TestCode(c.version, c.distance, c.angle));
    const SyntheticQrTruth& truth = picture.truths[0];
    // Checks the setup first: a symbol partly outside the picture would make a failed read say
    // nothing about the decoder.
    ASSERT_TRUE(truth.inView);
    std::optional<QrDecodeResult> result = DecodePicture(picture);
    ASSERT_TRUE(result) << truth.pixelsPerModule << " pixels per module";
    EXPECT_EQ(result->text, truth.text);
    EXPECT_EQ(result->dimension, truth.dimension);
    EXPECT_FALSE(result->mirrored);
    ExpectFinderCentresNearTheTruth(*result, truth);
    // Version 1 has no alignment pattern, so there are three points and the true alignment centre
    // must not be read. From version 2 on exactly one alignment centre follows as the fourth
    // point, even for versions 7 to 10, which carry several such patterns.
    if (c.version == 1) {
        EXPECT_EQ(result->resultPoints.size(), 3u);
    } else {
        ASSERT_EQ(result->resultPoints.size(), 4u);
        EXPECT_LT(Gap(result->resultPoints[3], *truth.alignmentCentre), 0.75f);
    }
    // Corner 2 lies opposite the top-left finder, where no finder pins it down. Without an
    // alignment pattern it is extrapolated, so version 1 gets 2.5 pixels there instead of 1.2.
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(Gap(result->corners[i], truth.corners[i]), i == 2 && c.version == 1 ? 2.5f : 1.2f) << "corner " << i;
}

// Versions 1–10 at 4.5 to 9 pixels per module, tilted up to 50°.
INSTANTIATE_TEST_SUITE_P(Versions, QrDecoderGeometryTest,
                         testing::Values(GeometryCase{1, 0.35f, 0}, GeometryCase{1, 0.6f, 50}, GeometryCase{2, 0.3f, 35},
                                         GeometryCase{2, 0.5f, 20}, GeometryCase{3, 0.3f, 50}, GeometryCase{3, 0.45f, 10},
                                         GeometryCase{4, 0.3f, 20}, GeometryCase{4, 0.35f, 45}, GeometryCase{5, 0.25f, 0},
                                         GeometryCase{5, 0.3f, 35}, GeometryCase{6, 0.25f, 30}, GeometryCase{6, 0.28f, 50},
                                         GeometryCase{7, 0.22f, 15}, GeometryCase{7, 0.25f, 40}, GeometryCase{8, 0.2f, 25},
                                         GeometryCase{8, 0.22f, 45}, GeometryCase{9, 0.2f, 10}, GeometryCase{9, 0.21f, 40},
                                         GeometryCase{10, 0.19f, 0}, GeometryCase{10, 0.2f, 35}),
                         [](const testing::TestParamInfo<GeometryCase>& info) {
                             // The case {1, 0.35, 0} becomes v1_35cm_0deg. gtest wants unique
                             // names made of letters, digits and underscores, so the distance is
                             // written in whole centimetres; two cases that differ by less than a
                             // centimetre could collide.
                             return "v" + std::to_string(info.param.version) + "_" +
                                    std::to_string(static_cast<int>(info.param.distance * 100)) + "cm_" +
                                    std::to_string(static_cast<int>(info.param.angle)) + "deg";
                         });

// In a mirror image the bottom-left and top-right finders change places in the picture. The
// decoder must notice this and still name them by the symbol's own frame: ordering them by how
// they look would swap points 0 and 2 and fail the check on the centres.
TEST(QrDecoderTest, MirrorImageExchangesTheOuterFinders) {
    SyntheticQrCode code = TestCode(1, 0.4f, 20);
    code.mirrored = true;
    const SyntheticQrPicture picture = RenderTestPicture(code);
    const SyntheticQrTruth& truth = picture.truths[0];
    std::optional<QrDecodeResult> result = DecodePicture(picture);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->mirrored);
    EXPECT_EQ(result->text, truth.text);
    // Still bottom-left, top-left, top-right of the symbol's own frame.
    ExpectFinderCentresNearTheTruth(*result, truth);
}

// The three angles, in degrees, go to Quaternion::Euler in the order x, y, z, so turn rotates the
// code within the picture plane. Distance is in metres.
struct AxisAlignedCase {
    float tiltAboutX;
    float tiltAboutY;
    float turn;
    float distance;
    bool mirrored;
    bool inverted;
};

// Version-1 codes square to the picture and tilted about one of their sides: the reader
// alone finds none of them in the picture as it stands.
constexpr AxisAlignedCase kAxisAlignedCases[] = {
    {0, 20, 0, 0.3f, false, false},  {0, -20, 0, 0.4f, false, false}, {20, 0, 0, 0.35f, false, false},
    {0, 18, 180, 0.45f, false, false}, {0, 20, 0, 0.35f, true, false},  {20, 0, 0, 0.35f, false, true},
};

TEST(QrDecoderTest, ReadsVersion1CodesWhosePerspectiveRunsAlongThePictureAxes) {
    for (const AxisAlignedCase& c : kAxisAlignedCases) {
        SyntheticQrCode code;
        code.text = "turned";
        code.version = 1;
        code.mirrored = c.mirrored;
        code.inverted = c.inverted;
        code.pose = Pose(Vector3(0.0f, 0.0f, c.distance), Quaternion::Euler(c.tiltAboutX, c.tiltAboutY, c.turn));
        const SyntheticQrPicture picture = RenderTestPicture(code);
        const SyntheticQrTruth& truth = picture.truths[0];
        QrDecodeOptions options;
        // Switched on for all cases, so the ones that are not inverted also check that the flag
        // stays false when the decoder is free to try both.
        options.tryInverted = true;
        for (bool fromGreyLevels : {true, false}) {
            SCOPED_TRACE(testing::Message() << "tilted " << c.tiltAboutX << "/" << c.tiltAboutY << " deg, turned "
                                            << c.turn << " deg at " << c.distance << " m"
                                            << (c.mirrored ? ", mirrored" : "") << (c.inverted ? ", inverted" : "")
                                            << (fromGreyLevels ? ", from grey levels" : ", from the matrix"));
            std::optional<QrDecodeResult> result = DecodePicture(picture, options, fromGreyLevels);
            // A failure here ends the whole test, not just this case; the trace above tells which
            // pose and which input it was.
            ASSERT_TRUE(result);
            EXPECT_EQ(result->text, truth.text);
            // A version has 17 + 4 × version modules a side, which makes 21 for version 1.
            EXPECT_EQ(result->dimension, 21);
            EXPECT_EQ(result->mirrored, c.mirrored);
            EXPECT_EQ(result->inverted, c.inverted);
            ExpectFinderCentresNearTheTruth(*result, truth);
            // The reader extrapolates the corner opposite the top-left finder: within about half a
            // module.
            for (int i = 0; i < 4; ++i)
                EXPECT_LT(Gap(result->corners[i], truth.corners[i]), i == 2 ? 0.6f * truth.pixelsPerModule : 1.5f)
                    << "corner " << i;
        }
    }
}

TEST(QrDecoderTest, ReadsAnInvertedSymbolOnlyWhenAskedTo) {
    SyntheticQrCode code = TestCode(3, 0.35f, 15);
    code.inverted = true;
    const SyntheticQrPicture picture = RenderTestPicture(code);
    // Default options leave inverted symbols unread. The same picture is then decoded with the
    // option on, so the option alone makes the difference.
    EXPECT_FALSE(DecodePicture(picture));
    QrDecodeOptions options;
    options.tryInverted = true;
    std::optional<QrDecodeResult> result = DecodePicture(picture, options);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->inverted);
    EXPECT_EQ(result->text, picture.truths[0].text);
    // Point 1 of the result is the top-left finder, which the truth lists first.
    EXPECT_LT(Gap(result->resultPoints[1], picture.truths[0].finderCentres[0]), 0.6f);
}

TEST(QrDecoderTest, FindsNothingWithoutASymbol) {
    const SyntheticQrPicture picture = SyntheticQrPicture::Render(std::vector<SyntheticQrCode>{},
                                                                  QrScanTesting::TestCamera());
    QrDecodeOptions options;
    // Trying the inverted picture as well gives the decoder a second chance to report something
    // false in the background.
    options.tryInverted = true;
    EXPECT_FALSE(DecodePicture(picture, options));
    // An empty matrix and one of a single pixel are too small for any symbol and must give no
    // result instead of an error.
    EXPECT_FALSE(QrDecoder().Decode(BitMatrix()));
    EXPECT_FALSE(QrDecoder().Decode(BitMatrix(1, 1)));
}

}  // namespace
