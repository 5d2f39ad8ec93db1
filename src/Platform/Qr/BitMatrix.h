#pragma once

#include <cstdint>
#include <vector>

/// A black-and-white picture with one byte per pixel, 0 for black and 255 for white, so that
/// the decoder reads it as it stands. x is the column and y the row, from the top-left.
class BitMatrix {
public:
    static constexpr std::uint8_t Black = 0;
    static constexpr std::uint8_t White = 255;

    BitMatrix() = default;
    /// An all-white matrix; negative sizes count as 0.
    BitMatrix(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }

    /// True for a black pixel. A column at or beyond the width reads as white; a negative
    /// column or a row outside the matrix throws std::out_of_range.
    bool get(int x, int y) const;
    /// Sets a pixel inside the matrix; throws std::out_of_range outside it.
    void set(int x, int y, bool black);
    /// Every pixel flipped.
    BitMatrix Inverted() const;

    const std::uint8_t* data() const { return _pixels.data(); }
    std::uint8_t* data() { return _pixels.data(); }

    bool operator==(const BitMatrix&) const = default;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};
