#pragma once

#include "Platform/Math/Color.h"
#include "QrScan/QRScanResult.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace QrScan {

/// Called once per asynchronous scan, on the worker thread, with none when nothing was found.
using ScanFinishedCallback = std::function<void(std::optional<QRScanResult>)>;

/// What a thorough scan did beyond the fast pass.
struct ThoroughScanStats {
    bool stoppedEarly = false;  // no finder-like place: no further pass
    int passes = 0;             // further passes run
};

/// The scan entry: one picture in, the decoded symbol with its geometry and samples out.
class QrScanner {
public:
    /// Decodes the QR symbol in a picture of width × height pixels given bottom row first,
    /// then locates it, reads its module grid and samples it. None when no symbol is found,
    /// when anything between decoding and sampling fails, or when the sizes do not match
    /// the pixel count. Keeps no state; calls may overlap on any threads.
    static std::optional<QRScanResult> Scan(std::span<const Color32> pixels, int width, int height,
                                            bool tryInverted);

    /// `Scan` first; when it finds nothing, further passes until one reads a symbol or
    /// `budgetSeconds` have gone (a pass started is finished): a binarisation by local
    /// averages of the picture reduced by the largest of 2, 4 … that keeps a shorter side of
    /// 400 pixels (or of the picture itself when it is smaller), then the same at full size and
    /// the other reductions, then the global threshold with the decoder's thorough search; each
    /// pass also tries the inverted picture when asked. When the first of these shows nothing
    /// like a code's three finder patterns, the scan stops there. `stats`, when given, tells
    /// what was done.
    static std::optional<QRScanResult> ScanThorough(std::span<const Color32> pixels, int width, int height,
                                                    bool tryInverted, double budgetSeconds = 1.0,
                                                    ThoroughScanStats* stats = nullptr);

    /// Returns at once; runs `Scan` on a worker of the shared thread pool at above-normal
    /// priority and then calls `callback` there, exactly once. The worker owns `pixels`.
    static void ScanAsync(std::vector<Color32> pixels, int width, int height, bool tryInverted,
                          ScanFinishedCallback callback);
};

}  // namespace QrScan
