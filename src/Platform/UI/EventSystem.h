#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/UI/PointerEvents.h"

#include <map>

class Graphic;

/// Turns the frame's touches (and, without touches, the mouse's primary button) into pointer
/// events on the UI, in its `Update`:
/// - down: on the topmost graphic under the pointer with its ray-target flag on, the nearest
///   handler of pointer-down (or click) takes the press, and the nearest drag handler becomes the
///   drag candidate; the pressed control becomes the selected one;
/// - moving farther than `pixelDragThreshold` from the press begins the drag (the press then no
///   longer clicks, whichever node is dragged), and every move while dragging is a drag;
/// - up: pointer-up; a click when released over the node that took the press; when dragging, the
///   drop on the handler under the pointer, then the end of the drag.
/// One event system serves the scenes: the first one enabled.
class EventSystem : public Component {
public:
    static EventSystem* current();

    /// The topmost graphic of every canvas of the loaded scenes under `screenPoint` that takes
    /// pointer events, or null.
    static Graphic* Raycast(Vector2 screenPoint);

    Node* GetSelected() const { return _selected.get(); }
    void SetSelected(Node* node);

    int pixelDragThreshold = 10;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Process(PointerEventData& pointer, Vector2 position, bool pressed, bool released);
    void Press(PointerEventData& pointer);
    void Release(PointerEventData& pointer);
    void Cancel(PointerEventData& pointer);

    std::map<int, PointerEventData> _pointers;
    Ref<Node> _selected;
};
