#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"

/// A flat surface the AR session has detected (a floor, a table): a rectangle of `size` (x by z)
/// in its node's x–z plane, centred on the node, facing the node's up. Headless runs add them
/// with the play-script step "addPlane".
class ARPlane : public Component {
public:
    Vector2 size{1.0f, 1.0f};
};
