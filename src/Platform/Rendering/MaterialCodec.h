#pragma once

#include "Platform/Rendering/Material.h"
#include "Platform/Serialization/ValueCodec.h"

#include <memory>

class RenderTexture;
class Texture2D;

/// A material field in a scene: the name of one of the document's materials, or null.
template <>
struct CodecOf<std::shared_ptr<Material>> {
    static const ValueCodec& Get();
};

/// A render-texture field in a scene: the render target that one of the document's materials
/// holds as a texture property, `{"material": "Video", "texture": "_MainTex"}` (the very texture
/// the material shows, shared with every field naming it), or null.
template <>
struct CodecOf<std::shared_ptr<RenderTexture>> {
    static const ValueCodec& Get();
};

/// A picture field in a scene, written as a material's texture is: a picture file of the project
/// (`{"texture": "textures/board.png"}`, or the path alone, as a sprite's) or a size filled with
/// one colour (`{"texture": [256, 128], "fill": "#FFFFFFFF"}`), or null. Each field holds a picture
/// of its own.
template <>
struct CodecOf<std::shared_ptr<Texture2D>> {
    static const ValueCodec& Get();
};
