#pragma once

#include "Platform/Input/Key.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Input/Touch.h"
#include "Platform/Math/Vector2.h"

#include <bitset>
#include <optional>
#include <span>
#include <vector>

/// The input devices of one host: what the current frame sees (read through `Input`,
/// `Keyboard::current()` and `InputAction`) and what feeders have handed in for the next
/// publication.
///
/// Feeders (tests, the play-script steps, a desktop window) write between frames or during the
/// input step; the host publishes once per frame, right after the input step's hooks, so every
/// component's `Update` of that frame sees the same input:
/// - touches are a new set each frame: a finger that no feeder reports again is gone;
/// - the mouse keeps its position and buttons until a feeder changes them;
/// - a pressed key counts as "pressed during this frame" in the frame it is published, and is
///   released at the next publication unless it is held with `SetKey(key, true)`.
class InputState {
public:
    static constexpr int kMouseButtons = 3;

    InputState() = default;
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    /// The state of the running host (an idle one when no host runs).
    static InputState& Current();
    /// Makes `state` current; null restores the idle one. The host calls this.
    static void SetCurrent(InputState* state);

    // --- Feeding: takes effect at the next publication -----------------------------------------

    /// Reports a finger for the next frame. The delta is worked out from the finger's position in
    /// the frame before; a finger reported twice keeps the last report.
    void FeedTouch(int fingerId, Vector2 position, TouchPhase phase);
    void FeedMousePosition(Vector2 position);
    /// Button 0 is the left (primary) button, 1 the right, 2 the middle.
    void FeedMouseButton(int button, bool down);
    /// Attaches a keyboard (no effect when one is attached); it is readable at once.
    Keyboard& AttachKeyboard();
    void DetachKeyboard();
    bool HasKeyboard() const { return _keyboard.has_value(); }
    /// A key pressed and released within the next frame; attaches a keyboard if there is none.
    void FeedKeyPress(Key key);
    /// Holds a key down from the next frame on, or lets it go.
    void FeedKey(Key key, bool down);

    // --- The host ------------------------------------------------------------------------------

    /// Makes what was fed the current frame's input and starts collecting for the next.
    void Publish();

    // --- The current frame ---------------------------------------------------------------------

    std::span<const Touch> touches() const { return _touches; }
    Vector2 MousePosition() const { return _mousePosition; }
    bool MouseButton(int button) const;
    bool MouseButtonDown(int button) const;
    bool MouseButtonUp(int button) const;
    Keyboard* keyboard() { return _keyboard ? &*_keyboard : nullptr; }

private:
    std::vector<Touch> _touches;
    std::vector<Touch> _fedTouches;
    Vector2 _mousePosition;
    Vector2 _fedMousePosition;
    std::bitset<kMouseButtons> _mouseDown;
    std::bitset<kMouseButtons> _mouseWasDown;
    std::bitset<kMouseButtons> _fedMouseDown;
    std::optional<Keyboard> _keyboard;
    std::bitset<kKeyCount> _fedKeysHeld;
    std::bitset<kKeyCount> _fedKeyPresses;
};
