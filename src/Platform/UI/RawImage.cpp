/*
 * Keeps three texture slots exclusive: each setter fills one, clears the other two and then
 * refreshes the claim on the render texture. Enabling and disabling the component take and drop
 * that same claim.
 */
#include "Platform/UI/RawImage.h"

#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Serialization/TypeRegistry.h"

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
    _texture = std::move(texture);
    renderTexture.reset();
    _live.reset();
    UpdateClaim();
}

void RawImage::SetTexture(std::shared_ptr<RenderTexture> texture) {
    renderTexture = std::move(texture);
    _texture.reset();
    _live.reset();
    UpdateClaim();
}

void RawImage::SetTexture(std::shared_ptr<WebCamTexture> texture) {
    _live = std::move(texture);
    _texture.reset();
    renderTexture.reset();
    UpdateClaim();
}

void RawImage::OnEnable() { UpdateClaim(); }

void RawImage::OnDisable() { _claim.Set(nullptr); }

// A texture set while the image is disabled stays unclaimed until OnEnable comes through here
// again.
void RawImage::UpdateClaim() { _claim.Set(IsActiveAndEnabled() ? renderTexture : nullptr); }

void RegisterRawImage(TypeRegistry& registry) {
    registry.Register<RawImage>("RawImage")
        .Describe("A graphic that shows a whole texture: a still picture, a render texture or the live camera picture (one of the three).")
        .Base<Graphic>().Fields(VONTRA_FIELDS(renderTexture));
}
