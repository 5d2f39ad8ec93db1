#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"

#include <memory>

class RenderTexture;

/// Erases (alpha to 0) what a finger wipes: each frame with a touch it casts a ray from the main
/// camera through the first touch and, on a surface whose renderer's material has a render
/// target as "_BaseMap", clears a disc of `brushSize` × `brushScale` pixels of radius at the
/// hit's texture coordinate. While the finger stays down on the same target the disc is swept
/// from the previous frame's point, so a fast swipe leaves no gap.
class TouchPainter : public Component {
public:
    float brushScale = 1.0f;
    /// The radius in texture pixels at a brush scale of 1.
    float brushSize = 8.0f;

    float GetBrushScale() const { return brushScale; }
    void SetBrushScale(float value) { brushScale = value; }

    /// Clears a disc of `radius` pixels round `pixel` and every disc along the way from `from`.
    static void EraseStroke(RenderTexture& target, Vector2 from, Vector2 pixel, float radius);

protected:
    void Update() override;

private:
    std::weak_ptr<RenderTexture> _lastTarget;
    Vector2 _lastPixel;
};
