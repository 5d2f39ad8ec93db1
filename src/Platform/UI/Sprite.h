#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Serialization/ValueCodec.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class Texture2D;

/// The edges of a sprite, in texture pixels, that a sliced image keeps unstretched.
struct SpriteBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

/// A picture cut from a texture: the rectangle of texture pixels it shows, its pivot (a fraction
/// of that rectangle) and how many texture pixels make one world unit.
class Sprite {
public:
    /// A border wider than the rectangle is narrowed to fit it (and a negative one is 0).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f, SpriteBorder border = {});

    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    Rect rect() const { return _rect; }
    Vector2 pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    SpriteBorder border() const { return _border; }

    /// A sprite of a whole picture file that content names (found through ContentPaths, beside
    /// the scene file of `sceneFolder` first, decoded within the picture limits), pivot at the
    /// centre, 100 pixels per unit; the error names the path and the reason.
    static Result<std::shared_ptr<Sprite>> FromFile(std::string_view name, const std::filesystem::path& sceneFolder = {});
    /// The file it was read from, as the scene named it; empty for one made in code.
    const std::string& Source() const { return _source; }
    void SetSource(std::string source) { _source = std::move(source); }

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit = 100.0f;
    SpriteBorder _border;
    std::string _source;
};

/// In scenes a sprite is the path of a picture file beside the scene (or an entry of the
/// scene's bundle), or an object naming the
/// file and its border in pixels (`{"file": "panel.png", "border": [left, bottom, right, top]}`),
/// or null.
template <>
struct CodecOf<std::shared_ptr<Sprite>> {
    static const ValueCodec& Get();
};
