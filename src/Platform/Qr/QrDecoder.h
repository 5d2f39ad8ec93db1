#pragma once

#include "Platform/Qr/BitMatrix.h"

class GlobalHistogramBinarizer;

#include <array>
#include <optional>
#include <string>
#include <vector>

/// A point of a decoded symbol in decoder pixel coordinates: x to the right from the left
/// edge, y downward from the top edge; pixel (i, j) covers [i, i + 1) × [j, j + 1).
struct ResultPoint {
    float x = 0.0f;
    float y = 0.0f;
};

/// How the decoder reads a picture. It looks for QR codes only.
struct QrDecodeOptions {
    bool tryHarder = false;
    /// Also read the picture turned by 90°, 180° and 270°.
    bool tryRotate = false;
    /// Also read the inverted picture (light modules on a dark ground) when the picture
    /// itself holds no readable symbol.
    bool tryInverted = false;
};

/// One decoded QR symbol.
struct QrDecodeResult {
    std::string text;
    /// The centres of the finder patterns bottom-left, top-left and top-right of the symbol in
    /// its own frame, then the alignment-pattern centre when one was found. For a symbol seen
    /// as a mirror image this is the picture's geometric order with the first and third point
    /// exchanged.
    std::vector<ResultPoint> resultPoints;
    /// The symbol's outer corners (quiet zone excluded): top-left, top-right, bottom-right,
    /// bottom-left of its own frame.
    std::array<ResultPoint, 4> corners;
    /// Modules per side.
    int dimension = 0;
    bool mirrored = false;
    /// True when the symbol was read from the inverted picture.
    bool inverted = false;
};

/// The QR reader over a black-and-white picture.
class QrDecoder {
public:
    explicit QrDecoder(QrDecodeOptions options = {}) : _options(options) {}

    /// The symbol in the binarizer's black matrix, or none when there is no readable one.
    /// When the reader finds nothing although the matrix shows finder patterns, their part
    /// of the picture is read once more turned by a few degrees, resampled from the
    /// binarizer's grey levels: the reader misses some symbols whose perspective runs along
    /// the picture's axes.
    std::optional<QrDecodeResult> Decode(GlobalHistogramBinarizer& binarizer) const;
    /// The same for a black-and-white picture alone; the turned part is resampled from its
    /// black and white.
    std::optional<QrDecodeResult> Decode(const BitMatrix& matrix) const;

private:
    QrDecodeOptions _options;
};
