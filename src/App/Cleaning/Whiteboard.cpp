/*
 * Builds the board's mask and hands it to the board's material. The work is done in `Awake` so
 * that `texture` exists early: `WhiteboardMarker` writes pen blocks into it and `PIxelPercentage`
 * counts its pixels.
 */
#include "App/Cleaning/Whiteboard.h"

#include "Platform/Core/Node.h"
#include "Platform/Rendering/Renderer.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Sprite.h"

#include <algorithm>

// A size of (2048.9, 0) gives a mask of 2048 by 1 pixels.
std::shared_ptr<Texture2D> Whiteboard::CreateMask(Vector2 size) {
    // Sizes truncate to whole pixels; the bounds keep a mistyped size from taking the memory.
    return std::make_shared<Texture2D>(std::clamp(static_cast<int>(size.x), 1, 8192),
                                       std::clamp(static_cast<int>(size.y), 1, 8192));
}

void Whiteboard::Awake() {
    texture = CreateMask(textureSize);
    // Read back from the mask, because its sides may have been clamped and differ from
    // `textureSize`.
    const int width = texture->width(), height = texture->height();
    if (textureOrigin) {
        // Light grey fills whatever the origin does not reach: a 1024 by 1024 origin in a 2048 by
        // 2048 mask leaves three quarters grey. A larger origin is cropped to the mask.
        std::vector<Color32> pixels(static_cast<std::size_t>(width) * height, Color32(205, 205, 205, 255));
        for (int y = 0; y < std::min(height, textureOrigin->height()); ++y)
            for (int x = 0; x < std::min(width, textureOrigin->width()); ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = textureOrigin->GetPixel(x, y);
        texture->SetPixels32(std::move(pixels));
    }
    texture->Apply();
    // Set on an instance, because a mask placed on a shared material would show on other renderers
    // using it.
    if (auto* renderer = GetNode().GetComponent<Renderer>(); renderer && renderer->material)
        renderer->InstanceMaterial()->SetTexture("_Mask", MaterialTexture{texture, nullptr});
}

void RegisterWhiteboard(TypeRegistry& registry) {
    registry.Register<Whiteboard>("Whiteboard")
        .Describe("A surface drawn on with a marker: at creation it gets its own mask texture of `textureSize` pixels, a copy of `textureOrigin` (where that fits), set as the \"_Mask\" texture of its renderer's own material instance.")
        .Fields(VONTRA_FIELDS(textureSize, textureOrigin));
}
