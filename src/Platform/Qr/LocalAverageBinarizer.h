#pragma once

#include "Platform/Qr/BitMatrix.h"

class LuminanceSource;

/// Turns a luminance source black and white with a threshold of its own for every small square
/// block of pixels: the mean level of the blocks around it, about a window wide, so that a
/// picture lit unevenly (a shadow across a printed code, a bright window behind it) keeps its
/// modules apart. Nearly flat blocks — a plain area, or the inside of a large module — do not
/// count towards their neighbours' means; a block with only flat ones around it looks twice as
/// far, and with none there either takes the picture's one global threshold, so that flat areas do not turn into noise.
class LocalAverageBinarizer {
public:
    /// `window` is the side of the averaging square in pixels (0 picks one from the picture's
    /// size); `globalThreshold` serves the blocks with only flat ones around them.
    static BitMatrix Binarize(const LuminanceSource& source, int globalThreshold, int window = 0);
};
