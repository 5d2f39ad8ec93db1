#include "Platform/UI/Sprite.h"

#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/ReadContext.h"

#define STB_IMAGE_STATIC  // private to this file: other users of stb in a program cannot clash
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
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
        "a picture file (PNG or JPEG) beside the scene, or null",
        [](const nlohmann::json& value, void* field, ReadContext& context) {
            auto& sprite = *static_cast<std::shared_ptr<Sprite>*>(field);
            if (value.is_null()) {
                sprite.reset();
                return;
            }
            if (!value.is_string())
                context.Fail("expected a picture file (PNG or JPEG) or null");
            const std::string name = value.get<std::string>();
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
            sprite->SetSource(name);
        },
        [](const void* field, nlohmann::json& out) {
            const auto& sprite = *static_cast<const std::shared_ptr<Sprite>*>(field);
            out = sprite && !sprite->Source().empty() ? nlohmann::json(sprite->Source()) : nlohmann::json(nullptr);
        },
        {}};
    return codec;
}
