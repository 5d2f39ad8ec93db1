/*
 * Bounds-checked pixel access over one row-major byte array, where pixel (x, y) sits at y * width
 * + x.
 */
#include "Platform/Qr/BitMatrix.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

std::string Where(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

// The array is sized from the clamped members, not the parameters, so a negative size cannot turn
// into a huge one; _width and _height must stay declared before _pixels.
BitMatrix::BitMatrix(int width, int height)
    : _width(std::max(width, 0)), _height(std::max(height, 0)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), White) {}

bool BitMatrix::get(int x, int y) const {
    if (x < 0 || y < 0 || y >= _height)
        throw std::out_of_range("bit matrix read outside the picture at " + Where(x, y));
    if (x >= _width)
        return false;
    return _pixels[static_cast<std::size_t>(y) * _width + x] == Black;
}

void BitMatrix::set(int x, int y, bool black) {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        throw std::out_of_range("bit matrix write outside the picture at " + Where(x, y));
    _pixels[static_cast<std::size_t>(y) * _width + x] = black ? Black : White;
}

BitMatrix BitMatrix::Inverted() const {
    BitMatrix result;
    result._width = _width;
    result._height = _height;
    result._pixels.resize(_pixels.size());
    // Black and White are bitwise complements, so ~ swaps them; the cast drops the high bits left
    // by integer promotion.
    std::transform(_pixels.begin(), _pixels.end(), result._pixels.begin(),
                   [](std::uint8_t v) { return static_cast<std::uint8_t>(~v); });
    return result;
}
