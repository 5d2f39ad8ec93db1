/*
 * Checks QrScanner from end to end on pictures whose true geometry is known. Most tests render a
 * synthetic code, scan it and hand the result with the picture's truth to ExpectMatchesTruth,
 * which compares the text, finder centres, outer corners and samples. FlatCode draws codes pixel
 * by pixel instead, for crops with little or no light margin. The rest cover unusable input, the
 * thorough scan's budget, callbacks from the thread pool and scans that overlap in time; the
 * asynchronous test must wait for the pool to fall idle before it reads what the callbacks
 * recorded.
 */
#include "QrScan/QrScanner.h"

#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Platform/Qr/QrEncoder.h"
#include "Platform/Services/ThreadPool.h"
#include "QrScan/Locator.h"
#include "Support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using QrScan::Point;
using QrScan::QRScanResult;
using QrScan::QrScanner;
using QrScanTesting::RenderTestPicture;
using QrScanTesting::TestCode;

// Straight-line distance in picture pixels, so tolerances given in modules have to be multiplied
// by the pixels per module first.
double Gap(Point p, Vector2 truth) { return std::hypot(p.x - truth.x, p.y - truth.y); }

std::optional<QRScanResult> ScanPicture(const SyntheticQrPicture& picture, bool tryInverted = false) {
    return QrScanner::Scan(picture.pixels, picture.width, picture.height, tryInverted);
}

/// Checks a result against the truth: the finder centres as the scan names them, the outer
/// corners and every sample against the true projection of its module centre.
void ExpectMatchesTruth(const QRScanResult& result, const SyntheticQrTruth& truth) {
    EXPECT_EQ(result.content, truth.text);
    EXPECT_EQ(result.position.dimension, truth.dimension);
    // The bounds use the same kind of fields as the position but carry no module count. Their
    // alignmentPattern holds the outer corner opposite the top left, which is why it is compared
    // with corners[2] below.
    EXPECT_EQ(result.bounds.dimension, 0);
    // Seen from the front, the scan's u axis runs to the symbol's bottom-left finder; for a
    // mirror image the names follow the picture instead.
    const Vector2 towardsU = truth.mirrored ? truth.finderCentres[1] : truth.finderCentres[2];
    // The counterpart of towardsU: the two finders trade places for a mirror image, while the
    // top-left one stays the same either way.
    const Vector2 towardsV = truth.mirrored ? truth.finderCentres[2] : truth.finderCentres[1];
    EXPECT_LT(Gap(result.position.topLeft, truth.finderCentres[0]), 0.6);
    EXPECT_LT(Gap(result.position.topRight, towardsU), 0.6);
    EXPECT_LT(Gap(result.position.bottomLeft, towardsV), 0.6);

    // Version 1 has no alignment pattern: its estimate from the three finder centres ignores
    // perspective, and the corners extrapolated from it are off by up to about a module.
    const double module = truth.pixelsPerModule;
    // Version 1 gets a tolerance in modules, the others a fixed one in pixels. At 10 pixels per
    // module a version 1 corner may be 12 pixels off, any other version's 1.5.
    const double corner = truth.version == 1 ? 1.2 * module : 1.5;
    // The corner opposite the top left lies farthest from the three finders, so an error in the
    // estimate shows most there: at 10 pixels per module version 1 is allowed 25 pixels.
    const double far = truth.version == 1 ? 2.5 * module : 1.5;
    EXPECT_LT(Gap(result.bounds.topLeft, truth.corners[0]), corner);
    // Mirroring exchanges corners 1 and 3, matching the exchanged finders; corners 0 and 2 lie on
    // the diagonal and keep their places.
    EXPECT_LT(Gap(result.bounds.topRight, truth.mirrored ? truth.corners[3] : truth.corners[1]), corner);
    EXPECT_LT(Gap(result.bounds.alignmentPattern, truth.corners[2]), far);
    EXPECT_LT(Gap(result.bounds.bottomLeft, truth.mirrored ? truth.corners[1] : truth.corners[3]), corner);

    EXPECT_LE(result.samples.size(), 24u);
    EXPECT_GE(result.samples.size(), 16u);
    // The extra pixel keeps the tolerance from getting too tight where modules are small. At 8
    // pixels per module it comes to 17 pixels for version 1 and 13 for the others.
    const double sampleGap = (truth.version == 1 ? 2.0 : 1.5) * module + 1.0;
    for (const QrScan::Sample& s : result.samples) {
        // Scan module (u, v) is module (v, u) of the symbol's own frame (front view).
        std::optional<Vector2> expected = truth.mirrored
                                              ? truth.ModuleToPicture(static_cast<float>(s.param.x),
                                                                      static_cast<float>(s.param.y))
                                              : truth.ModuleToPicture(static_cast<float>(s.param.y),
                                                                      static_cast<float>(s.param.x));
        // The projection may yield nothing, so this has to hold before the value is read. A
        // failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(expected);
        // A sample centres itself on the run of its colour, which may reach into the next
        // module: it lies within about a module of the module's centre (more for version 1,
        // whose mapping rests on the estimate).
        EXPECT_LT(Gap(s.image, *expected), sampleGap)
            << "sample of module " << s.param.ToString();
    }
}

// One rendered code: its symbol version, its distance in metres and its tilt in degrees.
struct ScanCase {
    int version;
    float distance;
    float angle;
};

class QrScannerPictureTest : public testing::TestWithParam<ScanCase> {};

TEST_P(QrScannerPictureTest, LocatesSamplesAndBoundsTheSymbol) {
    const ScanCase c = GetParam();
    const SyntheticQrPicture picture = RenderTestPicture(TestCode(c.version, c.distance, c.angle), 11);
    std::optional<QRScanResult> result = ScanPicture(picture);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->mirrored);
    ExpectMatchesTruth(*result, picture.truths[0]);
}

INSTANTIATE_TEST_SUITE_P(Pictures, QrScannerPictureTest,
                         testing::Values(ScanCase{1, 0.4f, 0}, ScanCase{1, 0.5f, 45}, ScanCase{2, 0.35f, 30},
                                         ScanCase{4, 0.3f, 50}, ScanCase{6, 0.25f, 20}, ScanCase{10, 0.2f, 20}),
                         [](const testing::TestParamInfo<ScanCase>& info) {
                             // Test names allow only letters, digits and underscores, so the angle
                             // is cut to a whole number: version 1 at 45 degrees becomes
                             // "v1_45deg". The distance is left out, so two cases with the same
                             // version and angle would clash.
                             return "v" + std::to_string(info.param.version) + "_" +
                                    std::to_string(static_cast<int>(info.param.angle)) + "deg";
                         });

TEST(QrScannerTest, VersionOneGetsAnEstimatedAlignmentPointAndSamplesEveryRegion) {
    const SyntheticQrPicture picture = RenderTestPicture(TestCode(1, 0.35f, 25));
    std::optional<QRScanResult> result = ScanPicture(picture);
    ASSERT_TRUE(result);
    const QrScan::QRLocation& p = result->position;
    // The numbers below rest on 21 modules: 10.5 is the middle of the symbol, and 14.5 is 6.5
    // modules in from its far edge.
    ASSERT_EQ(p.dimension, 21);

    // The decoder reports no alignment point for version 1: the scan estimates it from the
    // finder centres and the module size measured on the same black-and-white picture.
    const LuminanceSource source = LuminanceSource::FromColor32(picture.pixels, picture.width, picture.height);
    GlobalHistogramBinarizer binarizer(source);
    // ComputeDimension gives a pair, the module count first and the module size second; only the
    // size is needed here.
    const double moduleSize =
        QrScan::Locator::ComputeDimension(p.topLeft, p.topRight, p.bottomLeft, binarizer.GetBlackMatrix()).second;
    // Exact equality is meant: the same finder centres and module size put through the same
    // function must give the same point, bit for bit.
    EXPECT_EQ(p.alignmentPattern, QrScan::Locator::EstimateAlignmentPattern(p.topLeft, p.topRight, p.bottomLeft,
                                                                            moduleSize));
    // Larger versions have their last alignment pattern centred 6.5 modules in from the right and
    // bottom edges. For 21 modules that is 21 - 6.5 = 14.5, and the estimate must land within one
    // module of it.
    EXPECT_LT(Gap(p.alignmentPattern, *picture.truths[0].ModuleToPicture(14.5f, 14.5f)),
              picture.truths[0].pixelsPerModule);

    // One flag per quarter of the symbol. The index adds 2 for x past the middle and 1 for y past
    // it, so a sample at (3.5, 15.5) sets flag 1 and one at (15.5, 15.5) sets flag 3.
    bool regions[4] = {};
    for (const QrScan::Sample& s : result->samples)
        regions[(s.param.x > 10.5 ? 2 : 0) + (s.param.y > 10.5 ? 1 : 0)] = true;
    EXPECT_TRUE(regions[0] && regions[1] && regions[2] && regions[3]);
}

TEST(QrScannerTest, ReadsAVersion1CodeSquareToThePictureAndTiltedAboutASide) {
    SyntheticQrCode code = TestCode(1, 0.3f, 0);
    // Replaces the pose that TestCode set, so the distance is given again. The turn is about the y
    // axis alone, without any roll in the picture plane.
    code.pose = Pose(Vector3(0.0f, 0.0f, 0.3f), Quaternion::Euler(0.0f, 20.0f, 0.0f));
    const SyntheticQrPicture picture = RenderTestPicture(code, 11);
    std::optional<QRScanResult> result = ScanPicture(picture);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->mirrored);
    ExpectMatchesTruth(*result, picture.truths[0]);
}

TEST(QrScannerTest, KeepsTheSymbolsDimensionWhereTheMeasuredOneDrifts) {
    // A symbol has 17 + 4 × version modules a side, so these have 49 and 57. With that many
    // modules and a steep tilt, a small error in the measured module size is enough to change the
    // count.
    const ScanCase cases[] = {{8, 0.2f, 55}, {8, 0.25f, 45}, {10, 0.2f, 55}};
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " at " << c.distance << " m, " << c.angle
                                        << " deg");
        const SyntheticQrPicture picture = RenderTestPicture(TestCode(c.version, c.distance, c.angle), 11);
        std::optional<QRScanResult> result = ScanPicture(picture);
        ASSERT_TRUE(result);
        // The module size along the finder patterns gives another count for this symbol…
        const LuminanceSource source = LuminanceSource::FromColor32(picture.pixels, picture.width, picture.height);
        GlobalHistogramBinarizer binarizer(source);
        const QrScan::QRLocation& p = result->position;
        // Makes sure the case still bites: if the measured count were right, the check below would
        // pass without showing that the scan prefers the symbol's own count.
        EXPECT_NE(QrScan::Locator::ComputeDimension(p.topLeft, p.topRight, p.bottomLeft, binarizer.GetBlackMatrix())
                      .first,
                  picture.truths[0].dimension);
        // …but the scan reports the symbol's own, and its grid, bounds and samples fit it.
        ExpectMatchesTruth(*result, picture.truths[0]);
    }
}

TEST(QrScannerTest, MirrorImageExchangesTopRightAndBottomLeft) {
    SyntheticQrCode code = TestCode(1, 0.4f, 20);
    code.mirrored = true;
    const SyntheticQrPicture picture = RenderTestPicture(code);
    std::optional<QRScanResult> result = ScanPicture(picture);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->mirrored);
    // The truth is marked as mirrored too, so the helper takes its exchanged finders and corners
    // and reads the sample parameters as (x, y) instead of (y, x).
    ExpectMatchesTruth(*result, picture.truths[0]);
}

TEST(QrScannerTest, InvertedSymbolNeedsTryInverted) {
    SyntheticQrCode code = TestCode(3, 0.35f, 30);
    code.inverted = true;
    const SyntheticQrPicture picture = RenderTestPicture(code);
    // Without the flag the scan has to come back empty, which shows that the success below is due
    // to tryInverted and not to the ordinary attempt.
    EXPECT_FALSE(ScanPicture(picture, false));
    std::optional<QRScanResult> result = ScanPicture(picture, true);
    ASSERT_TRUE(result);
    ExpectMatchesTruth(*result, picture.truths[0]);
}

/// A printed code seen square on: `scale` pixels per module, `left`/`top`/`right`/`bottom`
/// modules of light around the symbol (fractions allowed), dark 40 on light 210.
struct FlatCode {
    // Must stay declared before the modules: members are initialised in the order of declaration,
    // and the encoder reads this text, not the constructor's argument, which has been moved from
    // by then.
    std::string text;
    BitMatrix modules;
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // bottom row first

    // Fills the picture with light, then darkens the pixels of each black module. Margins are cut
    // to whole pixels: at 4 pixels per module a quarter module gives 1 pixel and four modules give
    // 16.
    FlatCode(std::string textValue, int scale, double left, double top, double right, double bottom)
        : text(std::move(textValue)), modules(QrEncoder::Encode(text, QrErrorCorrection::M)) {
        const int d = modules.width();
        const int x0 = static_cast<int>(left * scale);
        const int y0 = static_cast<int>(top * scale);
        width = x0 + d * scale + static_cast<int>(right * scale);
        height = y0 + d * scale + static_cast<int>(bottom * scale);
        pixels.assign(static_cast<std::size_t>(width) * height, Color32(210, 210, 210, 255));
        // Runs over the symbol's pixels rather than its modules; dividing by the scale finds the
        // module. At 3 pixels per module, pixels 0 to 2 read module 0 and pixels 3 to 5 read
        // module 1.
        for (int y = 0; y < d * scale; ++y)
            for (int x = 0; x < d * scale; ++x)
                if (modules.data()[static_cast<std::size_t>(y / scale) * d + x / scale] == BitMatrix::Black)
                    At(x0 + x, y0 + y) = Color32(40, 40, 40, 255);
    }
    // Takes y counted from the top and turns it into the stored order, so y = 0 addresses the last
    // row of the vector. The constructor must have sized the pixels before this is called.
    Color32& At(int x, int y) { return pixels[static_cast<std::size_t>(height - 1 - y) * width + x]; }
};

TEST(QrScannerTest, FindsCodesCroppedToTheirSymbol) {
    struct Case {
        const char* name;
        int scale;
        double left, top, right, bottom;
    };
    // The standard asks for four light modules on each side of a symbol. Each case falls short of
    // that on at least one side, down to a symbol that touches all four edges.
    const Case cases[] = {
        {"no quiet zone, 3 px per module", 3, 0, 0, 0, 0},
        {"no quiet zone, 9 px per module", 9, 0, 0, 0, 0},
        {"one module, 4 px per module", 4, 1, 1, 1, 1},
        {"a quarter module above and below", 4, 4, 0.25, 4, 0.25},
        {"no quiet zone on the left only", 5, 0, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlatCode code("https://lms.example/login?qrlogin=tight-crop", c.scale, c.left, c.top, c.right,
                            c.bottom);
        std::optional<QRScanResult> result = QrScanner::Scan(code.pixels, code.width, code.height, false);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->content, code.text);
        const int d = code.modules.width();
        EXPECT_EQ(result->position.dimension, d);
        EXPECT_GE(result->samples.size(), 16u);
        // The outer corners in the picture's own coordinates, not the framed picture's.
        const double x0 = static_cast<int>(c.left * c.scale);
        // Cut to whole pixels just as FlatCode does it; a rounded value could differ from where
        // the symbol was really drawn.
        const double y0 = static_cast<int>(c.top * c.scale);
        EXPECT_NEAR(result->bounds.topLeft.x, x0, 1.0);
        EXPECT_NEAR(result->bounds.topLeft.y, y0, 1.0);
        // This field holds the far outer corner, so it lies the full symbol width past the origin,
        // not at an alignment pattern.
        EXPECT_NEAR(result->bounds.alignmentPattern.x, x0 + d * c.scale, 1.0);
        EXPECT_NEAR(result->bounds.alignmentPattern.y, y0 + d * c.scale, 1.0);
        for (const QrScan::Sample& sample : result->samples) {
            // The picture's x follows param.y and its y follows param.x, as the scan's u axis runs
            // down the symbol. With x0 = 4 and 4 pixels per module, a param.y of 6.5 is expected
            // at x = 30, give or take one module.
            EXPECT_NEAR(sample.image.x, x0 + sample.param.y * c.scale, c.scale) << sample.param.ToString();
            EXPECT_NEAR(sample.image.y, y0 + sample.param.x * c.scale, c.scale) << sample.param.ToString();
        }
    }
}

TEST(QrScannerTest, TheThoroughScanReadsWhatTheFastPassCannotWithinItsBudget) {
    const SyntheticQrPicture picture = QrScanTesting::UnevenlyLitCode();

    EXPECT_FALSE(QrScanner::Scan(picture.pixels, picture.width, picture.height, true));
    // With a budget of zero the scan finds nothing in a picture it reads two lines on, so the
    // budget really does limit it.
    EXPECT_FALSE(QrScanner::ScanThorough(picture.pixels, picture.width, picture.height, true, 0.0));
    std::optional<QRScanResult> result = QrScanner::ScanThorough(picture.pixels, picture.width, picture.height, true);
    ASSERT_TRUE(result);
    ExpectMatchesTruth(*result, picture.truths[0]);

    // What the fast pass reads, the thorough scan gives unchanged.
    const SyntheticQrPicture plain = RenderTestPicture(TestCode(4, 0.3f, 25));
    std::optional<QRScanResult> fast = ScanPicture(plain);
    ASSERT_TRUE(fast);
    std::optional<QRScanResult> thorough = QrScanner::ScanThorough(plain.pixels, plain.width, plain.height, false);
    ASSERT_TRUE(thorough);
    // Compared exactly, without a tolerance: both calls get the same pixels and neither tries
    // inverted colours, so even the sample order has to agree.
    EXPECT_EQ(thorough->samples, fast->samples);
    EXPECT_EQ(thorough->bounds, fast->bounds);
}

TEST(QrScannerTest, BadPicturesGiveNone) {
    const int w = 64, h = 48;
    std::vector<Color32> noise(w * h);
    // A fixed start value gives the same noise on every run. The arithmetic is unsigned, so
    // overflow wraps around in a defined way.
    std::uint32_t state = 12345;
    for (Color32& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = Color32(state >> 24, state >> 16, state >> 8, 255);
    }
    struct Case {
        const char* name;
        std::vector<Color32> pixels;
        int width;
        int height;
    };
    // The sizes are chosen to mislead a check of the pixel count alone: -2 × -2 is 4, exactly the
    // number of pixels supplied. The two near misses hold 3071 and 3073 pixels where 64 × 48 needs
    // 3072.
    const Case cases[] = {
        {"zero size", {}, 0, 0},
        {"zero width", std::vector<Color32>(10), 0, 10},
        {"negative size", std::vector<Color32>(4), -2, -2},
        {"fewer pixels than the size", std::vector<Color32>(w * h - 1), w, h},
        {"more pixels than the size", std::vector<Color32>(w * h + 1), w, h},
        {"all black", std::vector<Color32>(w * h, Color32(0, 0, 0, 255)), w, h},
        {"all white", std::vector<Color32>(w * h, Color32(255, 255, 255, 255)), w, h},
        {"random noise", noise, w, h},
        {"one pixel", std::vector<Color32>(1), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(QrScanner::Scan(c.pixels, c.width, c.height, false));
        EXPECT_FALSE(QrScanner::Scan(c.pixels, c.width, c.height, true));
        EXPECT_FALSE(QrScanner::ScanThorough(c.pixels, c.width, c.height, true));
    }
}

TEST(QrScannerTest, ScanAsyncCallsBackOnceOnAWorker) {
    const SyntheticQrPicture withCode = RenderTestPicture(TestCode(2, 0.35f, 10));
    const SyntheticQrPicture without =
        SyntheticQrPicture::Render(std::vector<SyntheticQrCode>{}, QrScanTesting::TestCamera());

    // Callbacks may arrive on several workers at once, so each takes this lock before it appends.
    // They hold references to these locals, which must therefore outlive the last callback.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> calls;  // content or "none"
    auto record = [&](std::optional<QRScanResult> result) {
        std::lock_guard lock(mutex);
        calls.emplace_back(result ? result->content : "none", std::this_thread::get_id());
    };
    QrScanner::ScanAsync(withCode.pixels, withCode.width, withCode.height, false, record);
    QrScanner::ScanAsync(without.pixels, without.width, without.height, true, record);
    QrScanner::ScanAsync({}, 0, 0, false, record);
    // Has to come before the checks: once the pool is idle no callback is still running, so the
    // calls can be read without the lock and the locals may go out of scope.
    ThreadPool::Shared().WaitIdle();

    // Three scans, three calls: the empty picture must report back as well, rather than be dropped
    // without an answer.
    ASSERT_EQ(calls.size(), 3u);
    int found = 0, none = 0;
    for (const auto& [content, thread] : calls) {
        EXPECT_NE(thread, std::this_thread::get_id());
        // A text that is neither the expected one nor "none" adds to neither counter, so a misread
        // shows up as a missing count below.
        content == withCode.truths[0].text ? ++found : (content == "none" ? ++none : 0);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(none, 2);
    EXPECT_EQ(ThreadPool::Shared().Priority(), ThreadPriority::AboveNormal);
}

TEST(QrScannerTest, OverlappingScansAgree) {
    const SyntheticQrPicture picture = RenderTestPicture(TestCode(4, 0.3f, 25));
    std::optional<QRScanResult> alone = ScanPicture(picture);
    ASSERT_TRUE(alone);
    // Sized before the threads start, so the references they hold stay valid. Each thread writes
    // its own slot and the picture is only read, which is why no lock is needed.
    std::vector<std::optional<QRScanResult>> results(4);
    std::vector<std::thread> threads;
    for (auto& slot : results)
        threads.emplace_back([&picture, &slot] { slot = ScanPicture(picture); });
    // Joining comes before any check on the results: it makes the slots readable here, and a fatal
    // assertion that left the test with an unjoined thread would end the whole program.
    for (std::thread& t : threads)
        t.join();
    for (const auto& r : results) {
        ASSERT_TRUE(r);
        // Exact equality with the scan that ran alone: state shared between overlapping scans
        // would show up as a difference here.
        EXPECT_EQ(r->position, alone->position);
        EXPECT_EQ(r->bounds, alone->bounds);
        EXPECT_EQ(r->samples, alone->samples);
    }
}

}  // namespace
