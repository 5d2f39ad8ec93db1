#pragma once

#include "Platform/Qr/BitMatrix.h"

class LuminanceSource;

/// Turns a luminance source black and white with one threshold for the whole picture. The
/// threshold is the mean level of the picture's edge pixels, each weighted by its contrast
/// (`EdgeThreshold`): the middle between the dark and the light side of the edges a symbol is
/// made of, whatever the share of dark and light pixels. Only a picture without edges falls
/// back to the split of its histogram with the largest variance between the two classes
/// (`ThresholdOf`). A pixel is black when its level is at or below the threshold.
class GlobalHistogramBinarizer {
public:
    /// Keeps a reference to `source`, which must outlive the binarizer.
    explicit GlobalHistogramBinarizer(const LuminanceSource& source) : _source(source) {}
    /// With a threshold chosen elsewhere (for a framed picture, from the picture inside the
    /// frame).
    GlobalHistogramBinarizer(const LuminanceSource& source, int threshold)
        : _source(source), _threshold(threshold), _fixedThreshold(true) {}

    const LuminanceSource& Source() const { return _source; }

    /// The black-and-white picture, computed on the first call.
    const BitMatrix& GetBlackMatrix();
    /// The threshold used, computed with the matrix on the first call.
    int GetThreshold();

    /// The threshold for a histogram of 256 grey levels: the middle of the levels that
    /// separate best; 127 when the histogram holds a single level or nothing.
    static int ThresholdOf(const int (&histogram)[256]);
    /// The threshold of a picture: its edge threshold, or that of its histogram when it has
    /// no edges.
    static int ThresholdFor(const LuminanceSource& source);
    /// The mean level of the picture's edge pixels, each weighted by its contrast: the middle
    /// between the dark and the light side of the edges that a symbol is made of. −1 for a
    /// picture without edges.
    static int EdgeThreshold(const LuminanceSource& source);

private:
    void Compute();

    const LuminanceSource& _source;
    BitMatrix _matrix;
    int _threshold = 0;
    bool _fixedThreshold = false;
    bool _computed = false;
};
