#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"

#include <memory>

class Texture2D;

/// A surface drawn on with a marker: at creation it gets its own mask texture of `textureSize`
/// pixels, a copy of `textureOrigin` (where that fits), set as the "_Mask" texture of its
/// renderer's own material instance.
class Whiteboard : public Component {
public:
    std::shared_ptr<Texture2D> textureOrigin;
    std::shared_ptr<Texture2D> texture;
    Vector2 textureSize{2048, 2048};

    /// A new mask of `size` pixels, each side truncated and kept within 1 to 8192.
    static std::shared_ptr<Texture2D> CreateMask(Vector2 size);

protected:
    void Awake() override;
};
