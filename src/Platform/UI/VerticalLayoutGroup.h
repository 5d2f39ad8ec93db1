#pragma once

#include "Platform/Core/Component.h"

/// Lays out the active children of its node top to bottom, each frame at its `Update` (and on
/// `Arrange`): each child keeps its height, takes the node's width less the padding, and sits
/// `spacing` pixels below the previous one.
class VerticalLayoutGroup : public Component {
public:
    void Arrange();

    float spacing = 0.0f;
    float padding = 0.0f;

protected:
    void Update() override { Arrange(); }
};
