#pragma once

#include "Platform/Math/Vector3.h"
#include "Platform/Rendering/Renderer.h"

#include <array>
#include <optional>

/// Projects its material onto the surfaces in front of it: a box `size.x` × `size.y` metres across
/// that reaches `size.z` metres from the node along its forward, turned with the node (its scale
/// plays no part). The screen renderer draws the material's "_Mask" picture (else its "_BaseMap"
/// picture, else a fill) in the material's colour on the surfaces the box meets.
class DecalProjector : public Renderer {
public:
    Vector3 size{1.0f, 1.0f, 1.0f};

    /// The world corners of the projected quad, in the order of its texture's (0, 0), (1, 0),
    /// (1, 1) and (0, 1): each corner's ray along the forward meets the first collider within
    /// the box's depth, and a corner whose ray meets none lies at the depth where the centre's
    /// ray met one. Empty when the centre's ray meets nothing: the decal then falls on no surface.
    std::optional<std::array<Vector3, 4>> ProjectedQuad() const;
};
