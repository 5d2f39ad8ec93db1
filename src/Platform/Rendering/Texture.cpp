/*
 * Implements CPU-side pixel storage for render targets and pictures, both kept bottom row first.
 * One shared slot holds the active render target, which must be set before pixels can be read back
 * from it. Pictures are filled from that target, from pixel arrays or from decoded files, and
 * these paths draw a fresh number from one counter.
 */
#include "Platform/Rendering/Texture.h"

#include "Platform/Rendering/PictureDecoder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

namespace {

// The slot holds shared ownership, so the active target stays alive until another one, or null,
// replaces it.
std::shared_ptr<RenderTexture>& ActiveTarget() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}

}  // namespace

// Incrementing before returning makes 1 the first number, and the atomic counter gives concurrent
// callers different ones.
std::uint64_t NextTextureRevision() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

// The buffer is sized from the clamped members, so a 0 × 5 request gives 1 × 5 pixels; `_width`
// and `_height` must stay declared before `_pixels`.
RenderTexture::RenderTexture(int widthValue, int heightValue, int depthValue)
    : _width(std::max(widthValue, 1)), _height(std::max(heightValue, 1)), _depth(depthValue),
      _pixels(static_cast<std::size_t>(_width) * _height) {}

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return ActiveTarget(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) { ActiveTarget() = std::move(texture); }

Texture2D::Texture2D(int widthValue, int heightValue, TextureFormat formatValue, bool /*mipChain*/)
    : _width(std::max(widthValue, 1)), _height(std::max(heightValue, 1)), _format(formatValue),
      _pixels(static_cast<std::size_t>(_width) * _height, Color32(205, 205, 205, 255)) {}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    _revision = NextTextureRevision();
    const std::shared_ptr<RenderTexture>& target = RenderTexture::active();
    // A target whose pixels were released still reports its size, so the buffer itself is checked
    // too.
    if (!target || target->pixels().empty())
        return;
    const int sx = static_cast<int>(source.x);
    const int sy = static_cast<int>(source.y);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    for (int row = 0; row < h; ++row) {
        const int fromY = sy + row;
        const int toY = destY + row;
        // Clipping skips rows without shifting the others: with source y -2 and destY 0, rows 0
        // and 1 are skipped and target row 0 lands in row 2.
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
    _revision = NextTextureRevision();
    // An array of any other length is dropped and the old pixels stay.
    if (pixels.size() == _pixels.size())
        _pixels = std::move(pixels);
}

void Texture2D::SetPixel(int x, int y, Color32 colour) {
    _revision = NextTextureRevision();
    if (x >= 0 && y >= 0 && x < _width && y < _height)
        _pixels[static_cast<std::size_t>(y) * _width + x] = colour;
}

bool Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, const std::vector<Color32>& colours) {
    _revision = NextTextureRevision();
    // Negative sizes are refused before the casts, since -1 × -1 would wrap to 1 and match a
    // single colour.
    if (blockWidth < 0 || blockHeight < 0 ||
        colours.size() != static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight))
        return false;
    for (int row = 0; row < blockHeight; ++row)
        for (int column = 0; column < blockWidth; ++column)
            SetPixel(x + column, y + row, colours[static_cast<std::size_t>(row) * blockWidth + column]);
    return true;
}

Error Texture2D::LoadImage(const std::filesystem::path& path) {
    Result<DecodedPicture> picture = ReadPicture(path);
    if (!picture)
        return Error{ErrorCode::InvalidInput, picture.error().message, path.string()};
    // Reached only after a successful read, so a failure leaves the picture untouched.
    Take(std::move(*picture));
    return {};
}

Error Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    Result<DecodedPicture> picture = DecodePicture(bytes);
    if (!picture)
        return picture.error();
    Take(std::move(*picture));
    return {};
}

void Texture2D::Take(DecodedPicture&& picture) {
    _revision = NextTextureRevision();
    _width = picture.width;
    _height = picture.height;
    // The decoded buffer must hold width × height pixels; with three rows, file row 0 goes to row
    // 2.
    _pixels.resize(picture.pixels.size());
    // Files store the top row first; textures keep the bottom row first.
    for (int row = 0; row < _height; ++row)
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * _width, _width,
                    _pixels.begin() + static_cast<std::ptrdiff_t>(_height - 1 - row) * _width);
}
