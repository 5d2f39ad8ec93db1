#include "Platform/UI/Sprite.h"

#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/ReadContext.h"

#define STB_IMAGE_STATIC  // private to this file: other users of stb in a program cannot clash
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       SpriteBorder border) {
    auto sprite = std::make_shared<Sprite>();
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
    sprite->_pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromFile(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!data)
        return nullptr;
    // The file's rows run top down; a texture keeps its bottom row first.
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const stbi_uc* p = data + 4 * (static_cast<std::size_t>(height - 1 - y) * width + x);
            pixels[static_cast<std::size_t>(y) * width + x] = Color32(p[0], p[1], p[2], p[3]);
        }
    stbi_image_free(data);
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->SetPixels32(std::move(pixels));
    return Create(std::move(texture), Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), {0.5f, 0.5f});
}

const ValueCodec& CodecOf<std::shared_ptr<Sprite>>::Get() {
    static const ValueCodec codec{
        "a picture file (PNG or JPEG) beside the scene, {\"file\": …, \"border\": [l, b, r, t]} or null",
        [](const nlohmann::json& value, void* field, ReadContext& context) {
            auto& sprite = *static_cast<std::shared_ptr<Sprite>*>(field);
            if (value.is_null()) {
                sprite.reset();
                return;
            }
            SpriteBorder border;
            std::string name;
            if (value.is_object()) {
                CheckKeys(value, context, {"file", "border"}, "a sprite");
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
            // Only beside a scene read from a folder: a scene of a downloaded bundle names no
            // file of the device.
            if (context.Directory().empty())
                context.Fail("a picture file is read only beside a scene in a folder, not in a bundle");
            std::filesystem::path path = name;
            if (path.is_relative())
                path = context.Directory() / path;
            sprite = Sprite::FromFile(path);
            if (!sprite)
                context.Fail("can't read the picture \"" + path.string() + "\"");
            if (border.left > 0 || border.bottom > 0 || border.right > 0 || border.top > 0)
                sprite = Sprite::Create(sprite->texture(), sprite->rect(), sprite->pivot(), sprite->pixelsPerUnit(), border);
            sprite->SetSource(name);
        },
        [](const void* field, nlohmann::json& out) {
            const auto& sprite = *static_cast<const std::shared_ptr<Sprite>*>(field);
            if (!sprite || sprite->Source().empty()) {
                out = nullptr;
                return;
            }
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
