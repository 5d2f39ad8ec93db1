#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"

#include <memory>

class Texture2D;

/// A whiteboard made of a projected decal: on its first frame it gets a mask of one pixel per
/// centimetre of the decal projector's size, set as the "_Mask" texture of the projector's own
/// material instance.
class WhiteboardDecal : public Component {
public:
    std::shared_ptr<Texture2D> texture;
    Vector2 textureSize;

protected:
    void Start() override;
};
