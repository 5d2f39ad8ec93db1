// Scans a fixed suite of synthetic camera pictures with QrScanner::Scan and with zxing-cpp's
// ReadBarcode, and prints success rates, median times and their ratios from the one run.

#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Platform/Rendering/SyntheticQrPicture.h"
#include "Platform/Services/Stopwatch.h"
#include "QrScan/Locator.h"
#include "QrScan/QrScanner.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 745;
constexpr int kHeight = 335;
constexpr float kFocalLength = 600.0f;
constexpr int kRepeats = 3;  // each time is the best of this many runs

struct SuitePicture {
    SyntheticQrPicture picture;
    int version = 0;
};

SyntheticCamera SuiteCamera() {
    SyntheticCamera camera;
    camera.width = kWidth;
    camera.height = kHeight;
    camera.verticalFieldOfView = 2.0f * std::atan(0.5f * kHeight / kFocalLength) * 57.29578f;
    return camera;
}

/// 480 pictures: versions 1, 3, 6, 10; tilts 0–50°; distances 0.3–1 m; four turns each.
std::vector<SuitePicture> MakeSuite() {
    std::vector<SuitePicture> suite;
    std::uint32_t seed = 1;
    for (int version : {1, 3, 6, 10})
        for (float angle : {0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f})
            for (float distance : {0.3f, 0.45f, 0.6f, 0.8f, 1.0f})
                for (int turn = 0; turn < 4; ++turn) {
                    SyntheticQrCode code;
                    code.text = "bench " + std::to_string(seed);
                    code.version = version;
                    code.errorCorrection = QrErrorCorrection::M;
                    code.width = 0.1f;
                    float axis = turn * 1.2f;  // tilt about a different axis each time
                    code.pose = Pose(Vector3(0.03f * std::cos(axis), 0.02f * std::sin(axis), distance),
                                     Quaternion::Euler(angle * std::sin(axis), angle * std::cos(axis), turn * 25.0f));
                    SyntheticPictureOptions options;
                    options.blur = 0.5f + 0.1f * turn;
                    options.noise = 3.0f;
                    options.seed = seed++;
                    suite.push_back({SyntheticQrPicture::Render(code, SuiteCamera(), options), version});
                }
    return suite;
}

double BestMilliseconds(const std::function<void()>& run) {
    double best = INFINITY;
    for (int i = 0; i < kRepeats; ++i) {
        Stopwatch watch = Stopwatch::StartNew();
        run();
        best = std::min(best, watch.ElapsedMilliseconds());
    }
    return best;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

/// One way of reading the suite: its name, and whether it decoded a picture's text.
struct Reader {
    const char* name;
    std::function<bool(const SyntheticQrPicture&)> read;
    int decoded = 0;
    std::vector<double> times;
};

bool ZXingReads(const SyntheticQrPicture& picture, ZXing::DecodeHints hints) {
    // The rows come bottom first: a negative row stride shows zxing-cpp the picture upright.
    const std::uint8_t* top = reinterpret_cast<const std::uint8_t*>(picture.pixels.data()) +
                              static_cast<std::size_t>(picture.height - 1) * picture.width * 4;
    ZXing::ImageView view(top, picture.width, picture.height, ZXing::ImageFormat::RGBX, -picture.width * 4);
    ZXing::Result result = ZXing::ReadBarcode(view, hints.setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() && result.text() == picture.truths[0].text;
}

/// The dimension that the finder patterns' module size gives for a scanned symbol.
int MeasuredDimension(const SyntheticQrPicture& picture, const QrScan::QRLocation& position) {
    const LuminanceSource source = LuminanceSource::FromColor32(picture.pixels, picture.width, picture.height);
    GlobalHistogramBinarizer binarizer(source);
    return QrScan::Locator::ComputeDimension(position.topLeft, position.topRight, position.bottomLeft,
                                             binarizer.GetBlackMatrix())
        .first;
}

}  // namespace

int main() {
    std::printf("Rendering the suite...\n");
    const std::vector<SuitePicture> suite = MakeSuite();

    int dimensionWrong = 0;
    int measuredWrong = 0;  // the dimension measured from the finder patterns alone
    int scanned = 0;
    std::vector<Reader> readers;
    readers.push_back({"QrScanner::Scan, try-inverted off", [&](const SyntheticQrPicture& p) {
                           auto result = QrScan::QrScanner::Scan(p.pixels, p.width, p.height, false);
                           return result && result->content == p.truths[0].text;
                       }});
    readers.push_back({"QrScanner::Scan, try-inverted on", [](const SyntheticQrPicture& p) {
                           auto result = QrScan::QrScanner::Scan(p.pixels, p.width, p.height, true);
                           return result && result->content == p.truths[0].text;
                       }});
    readers.push_back({"zxing ReadBarcode, default hints", [](const SyntheticQrPicture& p) {
                           return ZXingReads(p, ZXing::DecodeHints());
                       }});
    readers.push_back({"zxing ReadBarcode, GlobalHistogram", [](const SyntheticQrPicture& p) {
                           return ZXingReads(p, ZXing::DecodeHints().setBinarizer(ZXing::Binarizer::GlobalHistogram));
                       }});

    int dense = 0;         // pictures with at least 4.5 pixels per module
    int denseDecoded = 0;  // of those, read by Scan with try-inverted off
    std::vector<double> passTimes;
    volatile std::uint64_t sink = 0;
    for (const SuitePicture& entry : suite) {
        const SyntheticQrPicture& picture = entry.picture;
        for (Reader& reader : readers) {
            bool ok = false;
            reader.times.push_back(BestMilliseconds([&] { ok = reader.read(picture); }));
            reader.decoded += ok;
            if (&reader == &readers[0]) {
                if (picture.truths[0].pixelsPerModule >= 4.5f) {
                    ++dense;
                    denseDecoded += ok;
                }
                if (ok) {
                    auto result = QrScan::QrScanner::Scan(picture.pixels, picture.width, picture.height, false);
                    ++scanned;
                    dimensionWrong += result->position.dimension != picture.truths[0].dimension;
                    measuredWrong += MeasuredDimension(picture, result->position) != picture.truths[0].dimension;
                }
            }
        }
        // The memory-bound floor: one plain pass over the picture's bytes.
        passTimes.push_back(BestMilliseconds([&] {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < picture.pixels.size() * 4; ++i)
                sum += bytes[i];
            sink = sink + sum;
        }));
    }

    const double reference = Median(readers[2].times);
    std::printf("\n%zu pictures of %d x %d, f = %.0f px, 0.1 m code, versions 1/3/6/10, tilts 0-50 deg, "
                "0.3-1 m, blur 0.5-0.8 px, noise 3 levels; times are medians of the best of %d runs\n\n",
                suite.size(), kWidth, kHeight, kFocalLength, kRepeats);
    std::printf("%-38s %9s %12s %12s\n", "reader", "decoded", "median ms", "vs default");
    for (const Reader& reader : readers) {
        double median = Median(reader.times);
        std::printf("%-38s %8.1f%% %12.3f %12.2f\n", reader.name, 100.0 * reader.decoded / suite.size(), median,
                    median / reference);
    }
    double pass = Median(passTimes);
    std::printf("%-38s %9s %12.3f %12.2f\n", "one plain pass over the pixels", "-", pass, pass / reference);

    std::printf("\npictures with >= 4.5 px per module: %d, read by Scan (try-inverted off): %d\n", dense,
                denseDecoded);
    std::printf("Scan results whose dimension differs from the symbol's: %d of %d (measured from the finder "
                "patterns alone: %d)\n",
                dimensionWrong, scanned, measuredWrong);

    // The cost of try-inverted where there is nothing to find.
    std::vector<double> off, on;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SyntheticPictureOptions options;
        options.noise = 3.0f;
        options.seed = seed;
        const SyntheticQrPicture empty = SyntheticQrPicture::Render(std::vector<SyntheticQrCode>{}, SuiteCamera(), options);
        off.push_back(BestMilliseconds([&] { (void)QrScan::QrScanner::Scan(empty.pixels, empty.width, empty.height, false); }));
        on.push_back(BestMilliseconds([&] { (void)QrScan::QrScanner::Scan(empty.pixels, empty.width, empty.height, true); }));
    }
    std::printf("pictures without a code (40): Scan median %.3f ms with try-inverted off, %.3f ms on (x %.2f)\n",
                Median(off), Median(on), Median(on) / Median(off));
    return 0;
}
