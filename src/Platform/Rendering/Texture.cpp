#include "Platform/Rendering/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

std::shared_ptr<RenderTexture>& ActiveTarget() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}

}  // namespace

RenderTexture::RenderTexture(int widthValue, int heightValue, int depthValue)
    : _width(std::max(widthValue, 1)), _height(std::max(heightValue, 1)), _depth(depthValue),
      _pixels(static_cast<std::size_t>(_width) * _height) {}

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return ActiveTarget(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) { ActiveTarget() = std::move(texture); }

Texture2D::Texture2D(int widthValue, int heightValue, TextureFormat formatValue, bool /*mipChain*/)
    : _width(std::max(widthValue, 1)), _height(std::max(heightValue, 1)), _format(formatValue),
      _pixels(static_cast<std::size_t>(_width) * _height, Color32(205, 205, 205, 255)) {}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    const std::shared_ptr<RenderTexture>& target = RenderTexture::active();
    if (!target || target->pixels().empty())
        return;
    const int sx = static_cast<int>(source.x);
    const int sy = static_cast<int>(source.y);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    for (int row = 0; row < h; ++row) {
        const int fromY = sy + row;
        const int toY = destY + row;
        if (fromY < 0 || fromY >= target->height() || toY < 0 || toY >= _height)
            continue;
        for (int column = 0; column < w; ++column) {
            const int fromX = sx + column;
            const int toX = destX + column;
            if (fromX < 0 || fromX >= target->width() || toX < 0 || toX >= _width)
                continue;
            Color32 pixel = target->pixels()[static_cast<std::size_t>(fromY) * target->width() + fromX];
            if (_format == TextureFormat::RGB24)
                pixel.a = 255;
            _pixels[static_cast<std::size_t>(toY) * _width + toX] = pixel;
        }
    }
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (pixels.size() == _pixels.size())
        _pixels = std::move(pixels);
}
