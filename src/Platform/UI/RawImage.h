#pragma once

#include "Platform/UI/Graphic.h"

#include <memory>

class Texture2D;
class WebCamTexture;

/// A graphic that shows a whole texture: a still picture or the live camera picture.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    /// Shows a still picture (and no live picture).
    void SetTexture(std::shared_ptr<Texture2D> texture);
    const std::shared_ptr<WebCamTexture>& liveTexture() const { return _live; }
    /// Shows the live camera picture (and no still one).
    void SetTexture(std::shared_ptr<WebCamTexture> texture);

private:
    std::shared_ptr<Texture2D> _texture;
    std::shared_ptr<WebCamTexture> _live;
};
