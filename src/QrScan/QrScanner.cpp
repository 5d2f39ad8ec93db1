#include "QrScan/QrScanner.h"

#include "Platform/Qr/BitMatrix.h"
#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Platform/Qr/QrDecoder.h"
#include "Platform/Services/ThreadPool.h"
#include "QrScan/Extractor.h"
#include "QrScan/Locator.h"
#include "QrScan/Sampler.h"
#include "QrScan/StopWatch.h"

#include <cstddef>
#include <exception>
#include <utility>

namespace QrScan {

namespace {

constexpr int kMaxSamples = 24;

Point ToPoint(ResultPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

std::optional<QRScanResult> Locate(const BitMatrix& bitMatrix, const QrDecodeResult& decoded) {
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

    const double side = dimension;
    const QRLocation bounds(mapping({0.0, 0.0}), mapping({0.0, side}), mapping({side, side}), mapping({side, 0.0}),
                            0);
    return QRScanResult(position, bounds, decoded.text, std::move(samples), mirrored);
}

}  // namespace

std::optional<QRScanResult> QrScanner::Scan(std::span<const Color32> pixels, int width, int height,
                                            bool tryInverted) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    try {
        StopWatch watch("round trip");
        watch.Start();

        const LuminanceSource luminance = LuminanceSource::FromColor32(pixels, width, height);
        GlobalHistogramBinarizer binarizer(luminance);
        QrDecodeOptions options;
        options.tryHarder = false;
        options.tryRotate = false;
        options.tryInverted = tryInverted;
        std::optional<QrDecodeResult> decoded = QrDecoder(options).Decode(binarizer);
        watch.Round("scanning");
        if (!decoded)
            return std::nullopt;

        // The black-and-white picture the decoder read the symbol from.
        if (decoded->inverted)
            return Locate(binarizer.GetBlackMatrix().Inverted(), *decoded);
        return Locate(binarizer.GetBlackMatrix(), *decoded);
    } catch (...) {
        return std::nullopt;
    }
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
