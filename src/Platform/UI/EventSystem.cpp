/*
 * Translates touches or the mouse into calls on UI handlers, once per frame. Update keeps one
 * PointerEventData per finger in `_pointers`, and Process moves it on: it raycasts at the new
 * position, then presses, releases or drags. Press picks the nodes that own the gesture, and
 * Release or Cancel lets go of them, which allows Update to forget the pointer. Only the system
 * held in Current() does this work; the others return at once.
 */
#include "Platform/UI/EventSystem.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/TreeVersion.h"
#include "Platform/Input/InputState.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/InputField.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

Ref<EventSystem>& Current() {
    static Ref<EventSystem> current;
    return current;
}

// The mouse shares the `_pointers` map with the touches under this id.
constexpr int kMousePointer = -1;

/// Every canvas in the loaded scenes, on active nodes or not, in scene order; found again when
/// the trees change shape (another runner taking over counts as a change).
const std::vector<Canvas*>& AllCanvases() {
    static std::vector<Canvas*> canvases;
    static std::uint64_t foundAt = 0;
    // The list holds raw pointers, so the tree version is compared before each use. Whether a
    // canvas is active is left out of the cache, because Raycast tests that on every call.
    if (foundAt != TreeVersion()) {
        canvases = FindObjectsOfType<Canvas>(true);
        foundAt = TreeVersion();
    }
    return canvases;
}

Node* NodeOf(Graphic* graphic) { return graphic ? &graphic->GetNode() : nullptr; }

}  // namespace

EventSystem* EventSystem::current() { return Current().get(); }

void EventSystem::OnEnable() {
    // A system enabled while another holds the slot leaves it alone and stays idle in Update.
    if (!Current())
        Current() = Ref<EventSystem>(this);
}

void EventSystem::OnDisable() {
    // Held controls get their pointer-up and running drags their end before the entries go;
    // clearing the map alone would leave those handlers waiting.
    for (auto& [id, pointer] : _pointers)
        Cancel(pointer);
    _pointers.clear();
    // The comparison keeps an idle system from emptying the slot of the current one when it is
    // disabled.
    if (Current().get() == this)
        Current() = {};
}

void EventSystem::SetSelected(Node* node) {
    Node* previous = _selected.get();
    if (previous == node)
        return;
    // The new selection is stored before the old field is deactivated, because that invokes
    // onEndEdit, and its listeners should already find the new node selected. Pressing the same
    // field again returns above, so its editing goes on.
    _selected = Ref<Node>(node);
    if (previous)
        if (InputField* field = previous->GetComponent<InputField>())
            field->DeactivateInputField();
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : AllCanvases())
        if (canvas->IsActiveAndEnabled() && canvas->GetNode().ActiveInHierarchy())
            canvases.push_back(canvas);
    // Drawn in sorting order, equal ones in scene order: the last canvas with a hit is on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const Rect screen(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Canvases A, B and C with sorting orders 5, 0 and 5 are sorted to B, A, C and tried as C, A,
    // B.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (Graphic* hit = (*it)->TopmostTargetAt(screen, screenPoint))
            return hit;
    return nullptr;
}

void EventSystem::Update() {
    if (Current().get() != this)
        return;
    InputState& input = InputState::Current();
    // Ids of the pointers present in this frame; the sweep at the end cancels and drops the
    // entries that are not in it.
    std::vector<int> seen;
    for (const Touch& touch : input.touches()) {
        seen.push_back(touch.fingerId);
        auto [it, added] = _pointers.try_emplace(touch.fingerId);
        PointerEventData& pointer = it->second;
        if (added) {
            pointer.pointerId = touch.fingerId;
            // A new pointer starts at its current position, so its first delta is zero instead of
            // a jump from the origin.
            pointer.position = touch.position;
        }
        if (touch.phase == TouchPhase::Canceled) {
            // Cancel empties the press, the drag and the click flag, so the sweep below finds this
            // entry finished and erases it.
            Cancel(pointer);
            continue;
        }
        // A finger first seen in a later phase, for example because the system was enabled while
        // it was down, still counts as a press. If that phase is already Ended, Process presses
        // and releases in one call.
        const bool began = touch.phase == TouchPhase::Began || added;
        Process(pointer, touch.position, began, touch.phase == TouchPhase::Ended);
    }
    // The mouse is read only in frames without touches. A touch that arrives while the button is
    // held leaves the mouse out of `seen`, so the sweep cancels the mouse's press.
    if (input.touches().empty()) {
        const bool down = input.MouseButton(0);
        const bool wentDown = input.MouseButtonDown(0);
        const bool wentUp = input.MouseButtonUp(0);
        if (down || wentUp || _pointers.contains(kMousePointer)) {
            seen.push_back(kMousePointer);
            auto [it, added] = _pointers.try_emplace(kMousePointer);
            it->second.pointerId = kMousePointer;
            if (added)
                it->second.position = input.MousePosition();
            Process(it->second, input.MousePosition(), wentDown || (added && down), wentUp);
        }
    }
    // Pointers that are gone, or came up this frame, are forgotten.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        const bool present = std::find(seen.begin(), seen.end(), it->first) != seen.end();
        // A press on empty space has no nodes but keeps `eligibleForClick` true, so it is not
        // finished. Were it erased, the next frame would add it again and press whatever the
        // finger had moved onto.
        const bool finished = !it->second.pointerPress && !it->second.pointerDrag && !it->second.eligibleForClick;
        if (!present || finished) {
            // A finished pointer has already had its closing events; one that vanished without a
            // release still needs them.
            if (!present)
                Cancel(it->second);
            it = _pointers.erase(it);
        } else {
            ++it;
        }
    }
}

void EventSystem::Process(PointerEventData& pointer, Vector2 position, bool pressed, bool released) {
    // The delta needs the previous position, so it is taken before that is overwritten. It covers
    // this frame's movement only, not the distance since the press.
    pointer.delta = position - pointer.position;
    pointer.position = position;
    pointer.pointerCurrentRaycast = Ref<Node>(NodeOf(Raycast(position)));
    // Press comes before release, so that a pointer doing both in one frame has a pressed node to
    // release.
    if (pressed)
        Press(pointer);
    if (released) {
        Release(pointer);
        return;
    }
    Node* dragged = pointer.pointerDrag.get();
    if (!dragged)
        return;
    if (!pointer.dragging) {
        const Vector2 moved = position - pointer.pressPosition;
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths are compared, which saves a square root. With a threshold of 10, a move
        // of (6, 7) gives 85 < 100 and waits, while (6, 8) gives 100 and starts the drag.
        if (moved.x * moved.x + moved.y * moved.y < threshold * threshold)
            return;
        pointer.dragging = true;
        ExecuteEvents::Execute<IBeginDragHandler>(dragged, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
        // A drag is never a click, also when the dragged node took the press itself.
        pointer.eligibleForClick = false;
        // When another node took the press, such as a button inside a draggable panel, it gets its
        // pointer-up now and is forgotten, so Release does not send it a second one. A node that
        // is both pressed and dragged keeps the press until Release.
        if (pointer.pointerPress.get() != dragged) {
            ExecuteEvents::Execute<IPointerUpHandler>(pointer.pointerPress.get(),
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
            pointer.pointerPress = {};
        }
    }
    // The frame that begins a drag also delivers its first move. The dragged node is read from the
    // pointer again, because the handlers called above may have changed things.
    if (pointer.dragging && (pointer.delta.x != 0.0f || pointer.delta.y != 0.0f) && pointer.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(pointer.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(pointer); });
}

void EventSystem::Press(PointerEventData& pointer) {
    Node* hit = pointer.pointerCurrentRaycast.get();
    pointer.pressPosition = pointer.position;
    pointer.delta = {};
    pointer.dragging = false;
    pointer.eligibleForClick = true;
    Node* down = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
    ExecuteEvents::Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
    Node* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // A pointer-down handler wins over a click handler. If a child handles down and its parent
    // handles click, the child holds the press, and Release then sends the parent no click.
    pointer.pointerPress = Ref<Node>(down ? down : click);
    pointer.pointerDrag = Ref<Node>(ExecuteEvents::GetEventHandler<IDragHandler>(hit));
    // A press that finds neither handler selects null, which is how a tap on empty space ends the
    // editing of an input field.
    SetSelected(pointer.pointerPress.get());
}

void EventSystem::Release(PointerEventData& pointer) {
    Node* hit = pointer.pointerCurrentRaycast.get();
    Node* pressed = pointer.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    // The click handler is looked up from the node under the release, so letting go over a child
    // of the pressed button still clicks it.
    if (pressed && pointer.eligibleForClick && ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) == pressed)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
    if (pointer.dragging) {
        // The drop first, so that the dropped-on target can settle the dragged node before its
        // own end of drag.
        ExecuteEvents::Execute<IDropHandler>(ExecuteEvents::GetEventHandler<IDropHandler>(hit),
                                             [&](IDropHandler& h) { h.OnDrop(pointer); });
        ExecuteEvents::Execute<IEndDragHandler>(pointer.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
    }
    // Emptying these fields marks the pointer as finished for the sweep in Update.
    pointer.pointerPress = {};
    pointer.pointerDrag = {};
    pointer.dragging = false;
    pointer.eligibleForClick = false;
}

// Ends a gesture without completing it: the pressed node gets its pointer-up and a running drag
// its end, but there is no click and no drop. On a pointer already released the fields are empty
// and `dragging` is false.
void EventSystem::Cancel(PointerEventData& pointer) {
    ExecuteEvents::Execute<IPointerUpHandler>(pointer.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    if (pointer.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(pointer.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
    pointer.pointerPress = {};
    pointer.pointerDrag = {};
    pointer.dragging = false;
    pointer.eligibleForClick = false;
}

void RegisterEventSystem(TypeRegistry& registry) {
    registry.Register<EventSystem>("EventSystem")
        .Describe("Turns the frame's touches (and, without touches, the mouse's primary button) into pointer events on the UI, in its `Update`: - down: on the topmost graphic under the pointer with its ray-target flag on, the nearest handler of pointer-down (or click) takes the press, and the nearest drag handler becomes the drag candidate; the pressed control becomes the selected one; - moving farther than `pixelDragThreshold` from the press begins the drag (the press then no longer clicks, whichever node is dragged), and every move while dragging is a drag; - up: pointer-up; a click when released over the node that took the press; when dragging, the drop on the handler under the pointer, then the end of the drag.")
        .Fields(VONTRA_FIELDS(pixelDragThreshold));
}
