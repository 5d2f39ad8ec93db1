#pragma once

#include "Platform/Qr/BitMatrix.h"

class LuminanceSource;

/// Turns a luminance source black and white with a threshold of its own for every pixel: the
/// mean level of the square window around it, so that a picture lit unevenly (a shadow across
/// a printed code, a bright window behind it) keeps its modules apart. Where the window is
/// nearly flat — a plain area, or the inside of a large module — the pixel is compared with
/// the picture's one global threshold instead, so that flat areas do not turn into noise.
class LocalAverageBinarizer {
public:
    /// `window` is the side of the averaging square in pixels (odd; 0 picks one from the
    /// picture's size); `globalThreshold` serves the flat windows.
    static BitMatrix Binarize(const LuminanceSource& source, int globalThreshold, int window = 0);
};
