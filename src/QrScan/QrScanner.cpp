#include "QrScan/QrScanner.h"

#include "Platform/Qr/BitMatrix.h"
#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LocalAverageBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Platform/Qr/QrDecoder.h"
#include "Platform/Services/Stopwatch.h"
#include "Platform/Services/ThreadPool.h"
#include "QrScan/Extractor.h"
#include "QrScan/FinderCandidates.h"
#include "QrScan/Locator.h"
#include "QrScan/SampleRefiner.h"
#include "QrScan/Sampler.h"
#include "QrScan/StopWatch.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

namespace QrScan {

namespace {

constexpr int kMaxSamples = 24;

/// Reduced passes of the thorough scan stop before the picture's shorter side gets below this.
constexpr int kThoroughSmallestSide = 400;

Point ToPoint(ResultPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

std::optional<QRScanResult> Locate(const BitMatrix& bitMatrix, const QrDecodeResult& decoded,
                                   const LuminanceSource& levels) {
    const std::vector<ResultPoint>& points = decoded.resultPoints;
    if (points.size() < 3)
        return std::nullopt;
    Point topLeft = ToPoint(points[1]);
    Point topRight = ToPoint(points[0]);
    Point bottomLeft = ToPoint(points[2]);

    const double d = (topRight.x - topLeft.x) * (bottomLeft.y - topLeft.y) -
                     (topRight.y - topLeft.y) * (bottomLeft.x - topLeft.x);
    const bool mirrored = d > 0.0;
    if (mirrored)
        std::swap(topRight, bottomLeft);

    // The dimension measured from the finder patterns' module size drifts on steep or large
    // symbols (47 for a 49-module symbol, or 23, which no symbol has), and a grid of the wrong
    // size pairs every sample with the wrong module. The decoder has read the symbol itself:
    // its module count wins when it has one.
    const auto [measuredDimension, moduleSize] = Locator::ComputeDimension(topLeft, topRight, bottomLeft, bitMatrix);
    const int dimension = decoded.dimension > 0 ? decoded.dimension : measuredDimension;
    const Point alignmentPattern = points.size() >= 4
                                       ? ToPoint(points[3])
                                       : Locator::EstimateAlignmentPattern(topLeft, topRight, bottomLeft, moduleSize);
    const QRLocation position(topLeft, topRight, alignmentPattern, bottomLeft, dimension);

    BitMatrix grid;
    MappingFunction mapping;
    Extractor().Extract(bitMatrix, position, grid, mapping);
    std::vector<Sample> samples = Sampler(bitMatrix, grid, mapping).GetSamples(kMaxSamples);
    // The sampler picks the modules; their grey-level edges place them to a fraction of a pixel.
    const SampleRefiner refiner(levels, grid, mapping);
    refiner.Refine(samples);

    const double side = dimension;
    const QRLocation bounds(mapping({0.0, 0.0}), mapping({0.0, side}), mapping({side, side}), mapping({side, 0.0}),
                            0);
    QRScanResult result(position, bounds, decoded.text, std::move(samples), mirrored);
    result.edgeSamples = refiner.EdgePlacedModules();
    return result;
}

/// How one pass reads a picture: the binarisation, how hard the decoder tries, and the
/// reduction applied to the picture first.
enum class Binarization { Global, LocalAverage };

struct ScanPass {
    Binarization binarization = Binarization::Global;
    bool tryHarder = false;
    int downscale = 1;
};

/// The white frame put around every picture before it is binarised. The decoder wants about
/// half a module of light in front of a finder pattern; a code cropped to its symbol has none,
/// so the frame gives it some. A symbol fills at most the picture's shorter side with 21 or
/// more modules, so a thirty-second of that side is at least half of its module.
int FrameBorder(int width, int height) { return std::max(8, (std::min(width, height) + 31) / 32); }

/// The result found in a framed, reduced picture in the coordinates of the picture itself.
void ToPictureCoordinates(QRScanResult& result, int border, int downscale) {
    const double f = downscale;
    auto point = [&](Point& p) { p = Point((p.x - border) * f, (p.y - border) * f); };
    for (QRLocation* location : {&result.position, &result.bounds}) {
        point(location->topLeft);
        point(location->topRight);
        point(location->alignmentPattern);
        point(location->bottomLeft);
    }
    // A sample is a pixel index (its point lies half a pixel further on): scaled by its point.
    for (std::vector<Sample>* samples : {&result.samples, &result.edgeSamples})
        for (Sample& sample : *samples)
            sample.image = Point((sample.image.x - border + 0.5) * f - 0.5, (sample.image.y - border + 0.5) * f - 0.5);
}

/// One pass over the picture. With `noFinders` given, a binarisation that shows nothing like a
/// code's finder patterns is not decoded, and `noFinders` says so.
std::optional<QRScanResult> ScanLuminance(const LuminanceSource& picture, bool tryInverted, const ScanPass& pass,
                                          bool* noFinders = nullptr) {
    std::optional<LuminanceSource> reduced;
    if (pass.downscale > 1)
        reduced = picture.Downscaled(pass.downscale);
    const LuminanceSource& source = reduced ? *reduced : picture;
    if (source.width() == 0 || source.height() == 0)
        return std::nullopt;

    // The threshold is the picture's own, not the frame's.
    const int threshold = GlobalHistogramBinarizer::ThresholdFor(source);
    const int border = FrameBorder(source.width(), source.height());
    const LuminanceSource framed = source.WithBorder(border, 255);
    QrDecodeOptions options;
    options.tryHarder = pass.tryHarder;
    options.tryRotate = false;
    options.tryInverted = tryInverted;
    const QrDecoder decoder(options);

    GlobalHistogramBinarizer global(framed, threshold);
    BitMatrix local;
    std::optional<QrDecodeResult> decoded;
    const BitMatrix* matrix = nullptr;
    if (pass.binarization == Binarization::Global) {
        matrix = &global.GetBlackMatrix();
    } else {
        local = LocalAverageBinarizer::Binarize(framed, threshold);
        matrix = &local;
    }
    if (noFinders && !FinderCandidates::Any(*matrix, tryInverted)) {
        *noFinders = true;
        return std::nullopt;
    }
    decoded = pass.binarization == Binarization::Global ? decoder.Decode(global) : decoder.Decode(local);
    if (!decoded)
        return std::nullopt;

    // The black-and-white picture the decoder read the symbol from.
    std::optional<QRScanResult> result =
        decoded->inverted ? Locate(matrix->Inverted(), *decoded, framed) : Locate(*matrix, *decoded, framed);
    if (result)
        ToPictureCoordinates(*result, border, pass.downscale);
    return result;
}

bool SizesMatch(std::span<const Color32> pixels, int width, int height) {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

std::optional<QRScanResult> QrScanner::Scan(std::span<const Color32> pixels, int width, int height,
                                            bool tryInverted) {
    if (!SizesMatch(pixels, width, height))
        return std::nullopt;
    try {
        StopWatch watch("round trip");
        watch.Start();
        const LuminanceSource luminance = LuminanceSource::FromColor32(pixels, width, height);
        std::optional<QRScanResult> result = ScanLuminance(luminance, tryInverted, ScanPass{});
        watch.Round("scanning");
        return result;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QRScanResult> QrScanner::ScanThorough(std::span<const Color32> pixels, int width, int height,
                                                    bool tryInverted, double budgetSeconds, ThoroughScanStats* stats) {
    const Stopwatch clock = Stopwatch::StartNew();
    if (std::optional<QRScanResult> result = Scan(pixels, width, height, tryInverted))
        return result;
    if (!SizesMatch(pixels, width, height))
        return std::nullopt;
    try {
        const LuminanceSource luminance = LuminanceSource::FromColor32(pixels, width, height);
        // The most reduced picture by local averages first: a quarter or less of the pixels, blur
        // and sensor noise averaged out within a module, cheap. When it shows nothing like a
        // code's finder patterns, no pass would read one: the scan stops. Then shadows and uneven
        // light at full size, the other reductions, and the decoder's own thorough search over
        // the one global threshold.
        int coarsest = 1;
        while (std::min(width, height) / (coarsest * 2) >= kThoroughSmallestSide)
            coarsest *= 2;
        std::vector<ScanPass> passes = {{Binarization::LocalAverage, true, coarsest}};
        for (int factor = 1; factor < coarsest; factor *= 2)
            passes.push_back({Binarization::LocalAverage, true, factor});
        passes.push_back({Binarization::Global, true, 1});
        for (std::size_t i = 0; i < passes.size(); ++i) {
            if (clock.ElapsedSeconds() > budgetSeconds)
                break;
            if (stats)
                ++stats->passes;
            bool noFinders = false;
            if (std::optional<QRScanResult> result =
                    ScanLuminance(luminance, tryInverted, passes[i], i == 0 ? &noFinders : nullptr))
                return result;
            if (noFinders) {
                if (stats)
                    stats->stoppedEarly = true;
                return std::nullopt;
            }
        }
    } catch (...) {
    }
    return std::nullopt;
}

void QrScanner::ScanAsync(std::vector<Color32> pixels, int width, int height, bool tryInverted,
                          ScanFinishedCallback callback) {
    ThreadPool& pool = ThreadPool::Shared();
    // The pool applies a priority to a worker before it runs its next item.
    if (pool.Priority() != ThreadPriority::AboveNormal)
        pool.SetPriority(ThreadPriority::AboveNormal);
    pool.QueueUserWorkItem(
        [pixels = std::move(pixels), width, height, tryInverted, callback = std::move(callback)]() {
            std::optional<QRScanResult> result = Scan(pixels, width, height, tryInverted);
            if (callback)
                callback(std::move(result));
        });
}

}  // namespace QrScan
