#include "Platform/UI/RawImage.h"

#include "Platform/Serialization/TypeRegistry.h"

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
    _texture = std::move(texture);
    _live.reset();
}

void RawImage::SetTexture(std::shared_ptr<WebCamTexture> texture) {
    _live = std::move(texture);
    _texture.reset();
}

void RegisterRawImage(TypeRegistry& registry) { registry.Register<RawImage>("RawImage").Base<Graphic>(); }
