#include "Platform/Qr/LuminanceSource.h"

#include <cstddef>
#include <stdexcept>

namespace {

void CheckSize(std::size_t count, int width, int height) {
    if (width < 0 || height < 0 ||
        count != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("picture size does not match its pixel count");
}

}  // namespace

LuminanceSource::LuminanceSource(std::vector<std::uint8_t> luminances, int width, int height)
    : _luminances(std::move(luminances)), _width(width), _height(height) {
    CheckSize(_luminances.size(), width, height);
}

LuminanceSource LuminanceSource::FromColor32(std::span<const Color32> pixels, int width, int height) {
    CheckSize(pixels.size(), width, height);
    LuminanceSource source;
    source._width = width;
    source._height = height;
    source._luminances.resize(pixels.size());
    std::uint8_t* out = source._luminances.data();
    for (int row = height - 1; row >= 0; --row) {
        const Color32* in = pixels.data() + static_cast<std::size_t>(row) * width;
        for (int x = 0; x < width; ++x)
            *out++ = static_cast<std::uint8_t>((in[x].r + 2 * in[x].g + in[x].b) / 4);
    }
    return source;
}
