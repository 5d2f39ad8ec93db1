#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"
#include "Platform/Serialization/EnumNames.h"

enum class LightType { Directional, Point, Ambient };
VONTRA_ENUM_NAMES(LightType, Directional, Point, Ambient)

/// A light of the scene: a directional light shines along its node's forward, a point light from
/// its node's position fading to nothing at `range` metres, an ambient light on every surface
/// evenly. The first enabled directional light with `shadows` casts the shadows. A scene without
/// any enabled light is lit by a directional light from above and in front and an ambient of
/// 0.45.
class Light : public Component {
public:
    LightType lightType = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    bool shadows = true;
};
