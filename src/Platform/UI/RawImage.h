#pragma once

#include "Platform/Rendering/Texture.h"
#include "Platform/UI/Graphic.h"

#include <memory>

class WebCamTexture;

/// A graphic that shows a whole texture: a still picture, a render texture or the live camera
/// picture (one of the three). While it is active and enabled it claims its render texture as a
/// viewer (`RenderTexture::AddViewer`), so that what fills the texture (a video player) does so;
/// it lets go when disabled or destroyed and when another texture takes its place.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    /// Shows a still picture (and nothing else).
    void SetTexture(std::shared_ptr<Texture2D> texture);
    /// Shows a render texture (and nothing else).
    void SetTexture(std::shared_ptr<RenderTexture> texture);
    const std::shared_ptr<WebCamTexture>& liveTexture() const { return _live; }
    /// Shows the live camera picture (and nothing else).
    void SetTexture(std::shared_ptr<WebCamTexture> texture);

    /// The render texture shown, set in the scene as a texture of one of its materials; changed
    /// in code through `SetTexture`.
    std::shared_ptr<RenderTexture> renderTexture;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Claims the render texture shown while enabled, nothing otherwise.
    void UpdateClaim();

    std::shared_ptr<Texture2D> _texture;
    std::shared_ptr<WebCamTexture> _live;
    RenderTextureClaim _claim;
};
