#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Rect.h"

#include <filesystem>
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct DecodedPicture;

/// A number that no change of any texture's pixels has had before: what a texture's revision
/// becomes at each change, so that a copy kept elsewhere (the GPU's) knows it is out of date.
std::uint64_t NextTextureRevision();

/// An off-screen colour target a camera renders into, with a depth buffer of `depth` bits.
/// Pixels are kept bottom row first, as a frame capture delivers them.
class RenderTexture {
public:
    RenderTexture(int widthValue, int heightValue, int depthValue);

    int width() const { return _width; }
    int height() const { return _height; }
    int depth() const { return _depth; }

    /// The pixels for writing: the revision changes, whether they are written or not.
    std::vector<Color32>& pixels() {
        _revision = NextTextureRevision();
        return _pixels;
    }
    const std::vector<Color32>& pixels() const { return _pixels; }
    std::uint64_t revision() const { return _revision; }
    /// Frees the pixels; the size stays.
    void Release() { _pixels = {}; }

    /// The part of the target that rendering fills (origin at the bottom-left); the rest is
    /// left as it is. The whole target unless set: a capture that reads one rectangle of a
    /// large target need not pay for drawing the rest.
    const std::optional<Rect>& drawRegion() const { return _drawRegion; }
    void SetDrawRegion(std::optional<Rect> region) { _drawRegion = region; }
    /// Whatever displays the texture (a raw image, a camera or overlay that draws it) claims it
    /// while it shows it; producers that fill it each frame (a video player) skip the work
    /// while nobody does.
    void AddViewer() { ++_viewers; }
    void RemoveViewer() {
        if (_viewers > 0)
            --_viewers;
    }
    bool IsShown() const { return _viewers > 0; }

    /// The target that `Texture2D::ReadPixels` reads from; null for the screen.
    static const std::shared_ptr<RenderTexture>& active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);

private:
    int _width;
    int _height;
    int _depth;
    std::vector<Color32> _pixels;
    std::optional<Rect> _drawRegion;
    int _viewers = 0;
    std::uint64_t _revision = NextTextureRevision();
};

/// One viewer's claim on a render texture (`RenderTexture::AddViewer`), moved from texture to
/// texture: setting another texture releases the one held. Released when the claim ends.
class RenderTextureClaim {
public:
    RenderTextureClaim() = default;
    ~RenderTextureClaim() { Set(nullptr); }
    RenderTextureClaim(const RenderTextureClaim&) = delete;
    RenderTextureClaim& operator=(const RenderTextureClaim&) = delete;

    /// Claims `texture` (null claims nothing) and releases the texture claimed before.
    void Set(std::shared_ptr<RenderTexture> texture) {
        if (texture == _texture)
            return;
        if (_texture)
            _texture->RemoveViewer();
        _texture = std::move(texture);
        if (_texture)
            _texture->AddViewer();
    }
    const std::shared_ptr<RenderTexture>& get() const { return _texture; }

private:
    std::shared_ptr<RenderTexture> _texture;
};

enum class TextureFormat { RGB24, RGBA32 };

/// A picture in memory with pixel access, bottom row first.
class Texture2D {
public:
    Texture2D(int widthValue, int heightValue, TextureFormat formatValue = TextureFormat::RGBA32,
              bool mipChain = false);

    int width() const { return _width; }
    int height() const { return _height; }
    TextureFormat format() const { return _format; }

    /// Copies `source` (pixels of the active render target, origin bottom-left) to (destX, destY)
    /// of this picture. Parts outside either picture are left out; without an active target
    /// nothing is read. RGB24 pictures keep alpha at 255.
    void ReadPixels(Rect source, int destX, int destY);
    /// Every pixel, bottom row first.
    const std::vector<Color32>& GetPixels32() const { return _pixels; }
    void SetPixels32(std::vector<Color32> pixels);
    Color32 GetPixel(int x, int y) const { return _pixels[static_cast<std::size_t>(y) * _width + x]; }
    /// Writes one pixel; a point outside the picture is left out.
    void SetPixel(int x, int y, Color32 colour);
    /// Writes a block of `blockWidth` × `blockHeight` pixels (rows bottom first) with its
    /// lower-left corner at (x, y); the part outside the picture is left out. False, and nothing
    /// written, when `colours` does not hold the block's pixels.
    bool SetPixels32(int x, int y, int blockWidth, int blockHeight, const std::vector<Color32>& colours);
    /// The picture file's pixels (PNG and the other kinds `ReadPicture` opens), replacing size and
    /// content. When the file can't be read, the error says why (its `where` is the file) and the
    /// picture is unchanged.
    Error LoadImage(const std::filesystem::path& path);
    /// The same for a picture file's bytes.
    Error LoadImage(std::span<const std::uint8_t> bytes);
    /// The same for a decoded picture (top row first).
    void LoadImage(DecodedPicture&& picture) { Take(std::move(picture)); }
    /// Uploads the pixels to the device; the renderer uploads a changed picture by itself.
    void Apply() {}
    /// Changes with every change of the pixels.
    std::uint64_t revision() const { return _revision; }

private:
    void Take(DecodedPicture&& picture);

    int _width;
    int _height;
    TextureFormat _format;
    std::vector<Color32> _pixels;
    std::uint64_t _revision = NextTextureRevision();
};
