#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector3.h"

class Node;

/// A small diagnostic shape shown at its node (a sphere of the node's scale in diameter).
/// Headless it is a plain node with this component, so tests and the runner can find it.
class DebugMarker : public Component {
public:
    /// A new root node "DebugMarker" at `position`, of uniform scale `scale`, in `color`.
    static Node* CreateSphere(Vector3 position, float scale, Color color);

    Color color = Color::white();
};
