/*
 * Builds sprites from textures or picture files and defines how scenes read and write them. Create
 * is the common end of each path and enforces the border and pixels-per-unit rules; FromFile
 * decodes a picture and hands it on to Create. The codec's reader calls FromFile, applies a border
 * if there is one and records the file name, which its writer later needs to write the sprite
 * back.
 */
#include "Platform/UI/Sprite.h"

#include "Platform/Content/ContentBundle.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/ReadContext.h"

#include <nlohmann/json.hpp>

#include <algorithm>

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       SpriteBorder border) {
    auto sprite = std::make_shared<Sprite>();
    // Scales two opposite edges by the same factor so that together they just fill the extent: 30
    // and 30 over a width of 40 become 20 and 20. The test for a sum above zero keeps the division
    // valid when both edges are 0.
    auto fit = [](float& low, float& high, float extent) {
        low = std::max(low, 0.0f), high = std::max(high, 0.0f);
        if (low + high > extent && low + high > 0.0f) {
            const float shrink = std::max(extent, 0.0f) / (low + high);
            low *= shrink, high *= shrink;
        }
    };
    fit(border.left, border.right, rect.width);
    fit(border.bottom, border.top, rect.height);
    sprite->_border = border;
    sprite->_texture = std::move(texture);
    sprite->_rect = rect;
    sprite->_pivot = pivot;
    // A zero or negative density falls back to the default.
    sprite->_pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return sprite;
}

Result<std::shared_ptr<Sprite>> Sprite::FromFile(std::string_view name, const std::filesystem::path& sceneFolder) {
    Result<DecodedPicture> decoded = ReadContentPicture(name, PictureLimits::FromSettings(), sceneFolder);
    if (!decoded)
        return decoded.error();
    // The size is copied out first because the decoded picture is moved into the texture below.
    const float width = static_cast<float>(decoded->width), height = static_cast<float>(decoded->height);
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->LoadImage(std::move(*decoded));
    return Create(std::move(texture), Rect(0, 0, width, height), {0.5f, 0.5f});
}

const ValueCodec& CodecOf<std::shared_ptr<Sprite>>::Get() {
    // Built on the first call and shared from then on. Its parts include a description for
    // messages, the reader, the writer and a JSON schema, which must agree on the accepted forms.
    static const ValueCodec codec{
        "a picture file (PNG or JPEG) beside the scene, {\"file\": …, \"border\": [l, b, r, t]} or null",
        [](const nlohmann::json& value, void* field, ReadContext& context) {
            auto& sprite = *static_cast<std::shared_ptr<Sprite>*>(field);
            if (value.is_null()) {
                sprite.reset();
                return;
            }
            // Stays all zero for the plain string form, which cannot carry a border.
            SpriteBorder border;
            std::string name;
            if (value.is_object()) {
                CheckKeys(value, context, {"file", "border"}, "a sprite");
                // The key is looked up before it is indexed, since indexing a const JSON object
                // with a missing key is undefined. The code after each Fail uses the value as if
                // the check had passed, so it relies on Fail not returning.
                if (!value.contains("file") || !value["file"].is_string())
                    context.Fail("a sprite's \"file\" is the name of a picture file (PNG or JPEG)");
                name = value["file"].get<std::string>();
                if (value.contains("border")) {
                    const nlohmann::json& edges = value["border"];
                    if (!edges.is_array() || edges.size() != 4 ||
                        !std::all_of(edges.begin(), edges.end(), [](const nlohmann::json& e) { return e.is_number() && e.get<double>() >= 0; }))
                        context.Fail("a sprite's \"border\" is four pixel counts, 0 or more: [left, bottom, right, top]");
                    border = {edges[0].get<float>(), edges[1].get<float>(), edges[2].get<float>(), edges[3].get<float>()};
                }
            } else if (value.is_string()) {
                name = value.get<std::string>();
            } else {
                context.Fail("expected a picture file (PNG or JPEG), a sprite ({\"file\": …, \"border\": […]}) or null");
            }
            // A scene of a folder names its pictures beside itself or by their path in the
            // project; one of a bundle, by their entry names. Either way the picture stays inside
            // the content (ContentPaths).
            Result<std::shared_ptr<Sprite>> read = Sprite::FromFile(name, context.Directory());
            if (!read)
                context.Fail(read.error().ToString());
            sprite = std::move(*read);
            // FromFile makes a sprite without a border, so one with a border is created again over
            // the same texture, which also narrows the border to the picture.
            if (border.left > 0 || border.bottom > 0 || border.right > 0 || border.top > 0)
                sprite = Sprite::Create(sprite->texture(), sprite->rect(), sprite->pivot(), sprite->pixelsPerUnit(), border);
            // Must come after the sprite is created again, because Create leaves the source empty
            // and the writer would then write null.
            sprite->SetSource(name);
        },
        [](const void* field, nlohmann::json& out) {
            const auto& sprite = *static_cast<const std::shared_ptr<Sprite>*>(field);
            // A sprite made in code has no file name to refer to, so it is written as null and
            // does not survive a save and reload.
            if (!sprite || sprite->Source().empty()) {
                out = nullptr;
                return;
            }
            // This is the border after Create narrowed it, so it can differ from the numbers the
            // scene gave.
            const SpriteBorder b = sprite->border();
            if (b.left > 0 || b.bottom > 0 || b.right > 0 || b.top > 0)
                out = {{"file", sprite->Source()}, {"border", {b.left, b.bottom, b.right, b.top}}};
            else
                out = sprite->Source();
        },
        {},
        R"({"anyOf": [{"type": "null"}, {"type": "string"}, {"type": "object", "properties": {"file": {"type": "string"}, )"
        R"("border": {"type": "array", "items": {"type": "number", "minimum": 0}, "minItems": 4, "maxItems": 4}}, )"
        R"("required": ["file"], "additionalProperties": false}]})"};
    return codec;
}
