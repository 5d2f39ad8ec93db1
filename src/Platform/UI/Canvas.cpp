#include "Platform/UI/Canvas.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/TreeVersion.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/RectTransform.h"

namespace {

/// The node's layout (its first one) and whether it holds a canvas, from one look at its
/// components.
struct NodeLayout {
    const RectTransform* layout = nullptr;
    bool canvas = false;
};

NodeLayout LayoutOf(const Node& node) {
    NodeLayout found;
    for (const auto& component : node.Components()) {
        if (component->IsDestroyPending())
            continue;
        if (!found.layout)
            found.layout = ComponentCast<RectTransform>(component.get());
        if (!found.canvas)
            found.canvas = ComponentCast<Canvas>(component.get()) != nullptr;
    }
    return found;
}

}  // namespace

Graphic* Canvas::TopmostTargetAt(Rect screen, Vector2 point) {
    if (_collectedAt != TreeVersion())
        Collect();
    // The last target in drawing order is on top: the first hit from the end is the one.
    for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
        Graphic* graphic = it->graphic;
        if (!graphic->raycastTarget || !graphic->IsActiveAndEnabled())
            continue;
        if (Rect rect; RectOf(it->placed, screen, rect) && rect.Contains(point))
            return graphic;
    }
    return nullptr;
}

void Canvas::Collect() {
    _placed.clear();
    _targets.clear();
    _placed.push_back({&GetNode(), nullptr, -1});
    CollectBelow(GetNode(), 0);
    _collectedAt = TreeVersion();
}

void Canvas::CollectBelow(const Node& node, int place) {
    for (const auto& component : node.Components())
        if (auto* graphic = ComponentCast<Graphic>(component.get()))
            _targets.push_back({graphic, place});
    for (const auto& child : node.Children()) {
        const NodeLayout layout = LayoutOf(*child);
        if (layout.canvas)
            continue;  // a nested canvas is searched on its own
        _placed.push_back({child.get(), layout.layout, place});
        CollectBelow(*child, static_cast<int>(_placed.size()) - 1);
    }
}

bool Canvas::RectOf(int place, Rect screen, Rect& rect) const {
    // False when the node or one between it and the canvas is inactive: nothing there is hit.
    const Placed& placed = _placed[static_cast<std::size_t>(place)];
    if (!placed.node->ActiveSelf())
        return false;
    if (placed.parent < 0) {
        rect = screen;
        return true;
    }
    Rect parent;
    if (!RectOf(placed.parent, screen, parent))
        return false;
    rect = placed.layout ? placed.layout->RectIn(parent) : parent;
    return true;
}

void RegisterCanvas(TypeRegistry& registry) {
    registry.Register<Canvas>("Canvas")
        .Describe("The root of a UI: its rectangle is the whole screen, and the graphics below it are drawn in child order (a later sibling over an earlier one).")
        .Fields(VONTRA_FIELDS(sortingOrder));
}
