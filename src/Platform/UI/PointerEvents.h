#pragma once

#include "Platform/Core/Node.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Vector2.h"

/// What the event system knows of one pointer (a finger, or the mouse) while it reports an event.
struct PointerEventData {
    int pointerId = 0;
    /// Screen pixels, origin bottom-left.
    Vector2 position;
    /// Movement since the last frame.
    Vector2 delta;
    /// Where the pointer went down.
    Vector2 pressPosition;
    /// The topmost UI graphic under the pointer in this frame (with its ray-target flag on).
    Ref<Node> pointerCurrentRaycast;
    /// The node that took the press (its handler of pointer-down or click).
    Ref<Node> pointerPress;
    /// The node being dragged (its drag handler), from the press until the drag ends.
    Ref<Node> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
};

// Handlers a component implements to hear pointer events. The event system looks for a handler
// from the graphic under the pointer up through its ancestors; every enabled component of the
// first node that has one hears the event.

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

/// Pressed and released over the same node, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

/// Makes the node a drag source.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

/// A drag ended over this node; heard before the dragged node's end of drag.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

namespace ExecuteEvents {

/// The first node from `start` up through its ancestors with an enabled, active component that
/// implements `Handler`; null when none.
template <typename Handler>
Node* GetEventHandler(Node* start) {
    for (Node* node = start; node; node = node->GetParent())
        for (const auto& component : node->Components())
            if (dynamic_cast<Handler*>(component.get()) && component->IsActiveAndEnabled())
                return node;
    return nullptr;
}

/// Calls `call` on every enabled, active component of `node` that implements `Handler`; false
/// when there was none.
template <typename Handler, typename Call>
bool Execute(Node* node, Call&& call) {
    if (!node)
        return false;
    bool handled = false;
    // By index: a handler may add components to the node.
    for (std::size_t i = 0; i < node->Components().size(); ++i) {
        Component* component = node->Components()[i].get();
        auto* handler = dynamic_cast<Handler*>(component);
        if (!handler || !component->IsActiveAndEnabled())
            continue;
        handled = true;
        call(*handler);
    }
    return handled;
}

}  // namespace ExecuteEvents
