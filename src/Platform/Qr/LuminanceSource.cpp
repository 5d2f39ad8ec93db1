/*
 * Holds grey pictures as tightly packed rows, so pixel (x, y) sits at y × width + x and the
 * vector's size equals width × height. Input from outside is checked against that rule, while the
 * derived pictures size their own storage to fit. Each operation fills a fresh object and leaves
 * its source unchanged.
 */
#include "Platform/Qr/LuminanceSource.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace {

// Signs are tested before the casts, because negatives wrap when made unsigned: −2 × −3 would
// otherwise match 6 pixels.
void CheckSize(std::size_t count, int width, int height) {
    if (width < 0 || height < 0 ||
        count != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("picture size does not match its pixel count");
}

}  // namespace

LuminanceSource::LuminanceSource(std::vector<std::uint8_t> luminances, int width, int height)
    : _luminances(std::move(luminances)), _width(width), _height(height) {
    // Checks the member, since the parameter has already been moved from.
    CheckSize(_luminances.size(), width, height);
}

LuminanceSource LuminanceSource::FromColor32(std::span<const Color32> pixels, int width, int height) {
    CheckSize(pixels.size(), width, height);
    LuminanceSource source;
    source._width = width;
    source._height = height;
    source._luminances.resize(pixels.size());
    std::uint8_t* out = source._luminances.data();
    // Walks the input from its last row while writing forwards: with height 3, input rows 2, 1, 0
    // become rows 0, 1, 2.
    for (int row = height - 1; row >= 0; --row) {
        const Color32* in = pixels.data() + static_cast<std::size_t>(row) * width;
        for (int x = 0; x < width; ++x)
            *out++ = static_cast<std::uint8_t>((in[x].r + 2 * in[x].g + in[x].b) / 4);
    }
    return source;
}

LuminanceSource LuminanceSource::WithBorder(int border, std::uint8_t level) const {
    // A negative border counts as 0, which yields a plain copy.
    border = std::max(border, 0);
    LuminanceSource framed;
    framed._width = _width + 2 * border;
    framed._height = _height + 2 * border;
    framed._luminances.assign(static_cast<std::size_t>(framed._width) * framed._height, level);
    for (int y = 0; y < _height; ++y)
        std::copy_n(_luminances.data() + static_cast<std::size_t>(y) * _width, _width,
                    framed._luminances.data() + static_cast<std::size_t>(y + border) * framed._width + border);
    return framed;
}

LuminanceSource LuminanceSource::Downscaled(int factor) const {
    // Keeps the divisions below from dividing by zero; a factor of 1 copies the picture.
    factor = std::max(factor, 1);
    LuminanceSource reduced;
    // Integer division drops the remainder: a width of 103 at factor 4 gives 25, and a factor
    // above the width gives 0.
    reduced._width = _width / factor;
    reduced._height = _height / factor;
    reduced._luminances.resize(static_cast<std::size_t>(reduced._width) * reduced._height);
    const int area = factor * factor;
    for (int y = 0; y < reduced._height; ++y)
        for (int x = 0; x < reduced._width; ++x) {
            int total = 0;
            for (int j = 0; j < factor; ++j) {
                const std::uint8_t* row = _luminances.data() + static_cast<std::size_t>(y * factor + j) * _width;
                for (int i = 0; i < factor; ++i)
                    total += row[x * factor + i];
            }
            // The mean is truncated: 10, 11, 11, 11 total 43 and give 10.
            reduced._luminances[static_cast<std::size_t>(y) * reduced._width + x] =
                static_cast<std::uint8_t>(total / area);
        }
    return reduced;
}
