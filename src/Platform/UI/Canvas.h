#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Rect.h"

#include <cstdint>
#include <vector>

class Graphic;
class Node;
class RectTransform;

/// The root of a UI: its rectangle is the whole screen, and the graphics below it are drawn in
/// child order (a later sibling over an earlier one). Canvases with a higher sorting order are
/// drawn over the others; equal ones in scene order.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    /// The graphic drawn last among this canvas's own (nested canvases hold theirs) that takes
    /// pointer events, is shown and covers `point`; `screen` is the canvas's rectangle. Null when
    /// none does.
    Graphic* TopmostTargetAt(Rect screen, Vector2 point);

private:
    /// A node below the canvas, in drawing order, with the layout it lays out by (none on the
    /// canvas's own node: that one covers the screen) and its parent's place in the list.
    struct Placed {
        const Node* node;
        const RectTransform* layout;
        int parent;
    };
    struct Target {
        Graphic* graphic;
        int placed;
    };
    void Collect();
    void CollectBelow(const Node& node, int place);
    bool RectOf(int place, Rect screen, Rect& rect) const;

    // Built again when the trees change shape; what can change in place (active flags, enabled
    // flags, ray-target flags, layouts) is read at each ray.
    std::vector<Placed> _placed;
    std::vector<Target> _targets;
    std::uint64_t _collectedAt = 0;
};
