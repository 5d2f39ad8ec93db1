#include "QrScan/SampleRefiner.h"

#include "Platform/Qr/BitMatrix.h"
#include "Platform/Qr/LuminanceSource.h"
#include "QrScan/PerspectiveTransform.h"
#include "QrScan/QrScanner.h"
#include "Support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using QrScan::MappingFunction;
using QrScan::PerspectiveTransform;
using QrScan::Point;
using QrScan::Sample;
using QrScan::SampleRefiner;

/// The distances of a scan's samples (their points, half a pixel on from the index) from the
/// true picture points of their module centres: the sampler's, or with `edgePlaced` every
/// module its edges placed.
std::vector<double> SampleErrors(const SyntheticQrPicture& picture, bool edgePlaced = false) {
    std::optional<QrScan::QRScanResult> result =
        QrScan::QrScanner::Scan(picture.pixels, picture.width, picture.height, false);
    EXPECT_TRUE(result);
    std::vector<double> errors;
    if (!result)
        return errors;
    const SyntheticQrTruth& truth = picture.truths[0];
    for (const Sample& s : edgePlaced ? result->edgeSamples : result->samples) {
        // Scan module (u, v) is module (v, u) of the symbol's own frame (front view).
        std::optional<Vector2> expected =
            truth.ModuleToPicture(static_cast<float>(s.param.y), static_cast<float>(s.param.x));
        EXPECT_TRUE(expected);
        if (expected)
            errors.push_back(std::hypot(s.image.x + 0.5 - expected->x, s.image.y + 0.5 - expected->y));
    }
    return errors;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? NAN : values[values.size() / 2];
}

TEST(SampleRefinerTest, RenderedSamplesLandOnTheirModuleCentres) {
    struct Case {
        int version;
        float distance;
        float angle;
        double median;
        double worst;
    };
    const Case cases[] = {
        {3, 0.25f, 15.0f, 0.1, 0.2},   // 8 pixels per module
        {4, 0.35f, 30.0f, 0.12, 0.3},  // 5 pixels per module, steep
        {6, 0.45f, 10.0f, 0.1, 0.45},  // 3 pixels per module
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " at " << c.distance << " m, " << c.angle << " deg");
        SyntheticPictureOptions options;
        options.blur = 0.5f;
        options.noise = 0.0f;
        const SyntheticQrPicture picture = SyntheticQrPicture::Render(
            QrScanTesting::TestCode(c.version, c.distance, c.angle), QrScanTesting::TestCamera(), options);
        const std::vector<double> errors = SampleErrors(picture);
        ASSERT_GE(errors.size(), 16u);
        EXPECT_LE(Median(errors), c.median);
        EXPECT_LE(*std::max_element(errors.begin(), errors.end()), c.worst);
        // The modules its edges place, for the pose: many more, as close.
        const std::vector<double> edgeErrors = SampleErrors(picture, true);
        EXPECT_GE(edgeErrors.size(), 200u);
        EXPECT_LE(edgeErrors.size(), SampleRefiner::kMaxEdgePlaced);
        EXPECT_LE(Median(edgeErrors), c.median);
        EXPECT_LE(*std::max_element(edgeErrors.begin(), edgeErrors.end()), c.worst);
    }
}

TEST(SampleRefinerTest, ModulesWithoutAnEdgeKeepTheMappedCentre) {
    // A white grid on a white picture: no edge anywhere, so each sample goes to its mapped
    // module centre (less half a pixel: an index).
    const BitMatrix grid(8, 8);
    const LuminanceSource levels(std::vector<std::uint8_t>(50 * 50, 200), 50, 50);
    const MappingFunction mapping(PerspectiveTransform(4, 0, 0, 0, 4, 0, 5.3, 7.1, 1));
    std::vector<Sample> samples = {Sample(Point(20, 20), Point(3.5, 3.5)), Sample(Point(0, 0), Point(0.5, 6.5))};
    SampleRefiner(levels, grid, mapping).Refine(samples);
    EXPECT_NEAR(samples[0].image.x, 5.3 + 14.0 - 0.5, 1e-9);
    EXPECT_NEAR(samples[0].image.y, 7.1 + 14.0 - 0.5, 1e-9);
    EXPECT_NEAR(samples[1].image.x, 5.3 + 2.0 - 0.5, 1e-9);
    EXPECT_NEAR(samples[1].image.y, 7.1 + 26.0 - 0.5, 1e-9);
}

}  // namespace
