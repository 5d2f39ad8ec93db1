#pragma once

#include "Platform/Math/Color.h"

#include <cstdint>
#include <span>
#include <vector>

/// The grey levels of a picture, one byte per pixel, row 0 at the top of the picture.
class LuminanceSource {
public:
    LuminanceSource() = default;
    /// Takes `width` × `height` grey levels, top row first; throws std::invalid_argument when
    /// the sizes are negative or do not match the number of levels.
    LuminanceSource(std::vector<std::uint8_t> luminances, int width, int height);

    /// From a picture given bottom row first (as a frame capture delivers it), so that row 0
    /// becomes the top row: luminance = (red + 2 × green + blue) / 4 in integer arithmetic.
    /// Throws std::invalid_argument when width × height is not the number of pixels.
    static LuminanceSource FromColor32(std::span<const Color32> pixels, int width, int height);

    /// The same picture framed by `border` pixels of `level` on every side; its pixel (x, y)
    /// is this one's (x − border, y − border).
    LuminanceSource WithBorder(int border, std::uint8_t level) const;

    /// The picture reduced by `factor` in each direction, each pixel the mean of a `factor` ×
    /// `factor` block (the last, partial blocks left out).
    LuminanceSource Downscaled(int factor) const;

    int width() const { return _width; }
    int height() const { return _height; }
    std::uint8_t at(int x, int y) const { return _luminances[static_cast<std::size_t>(y) * _width + x]; }
    const std::vector<std::uint8_t>& luminances() const { return _luminances; }

private:
    std::vector<std::uint8_t> _luminances;
    int _width = 0;
    int _height = 0;
};
