/*
 * Collects device input between frames and turns it into the snapshot that a frame reads. Feeding
 * fills the `_fed` members; Publish moves them into the members behind the queries and finds touch
 * deltas and key edges by comparing with the previous snapshot. Fed touches and key presses are
 * used up by one publication, while the mouse position, its buttons and held keys carry over.
 */
#include "Platform/Input/InputState.h"

#include <algorithm>

namespace {

InputState g_idle;
InputState* g_current = &g_idle;

bool ValidButton(int button) { return button >= 0 && button < InputState::kMouseButtons; }

}  // namespace

InputState& InputState::Current() { return *g_current; }

// Only the pointer is kept, so the state must stay alive until another one, or null, replaces it.
void InputState::SetCurrent(InputState* state) { g_current = state ? state : &g_idle; }

void InputState::FeedTouch(int fingerId, Vector2 position, TouchPhase phase) {
    auto same = [fingerId](const Touch& touch) { return touch.fingerId == fingerId; };
    Touch touch{fingerId, position, {}, phase};
    // Overwriting in place keeps the finger's position in the order of first reports.
    if (auto it = std::find_if(_fedTouches.begin(), _fedTouches.end(), same); it != _fedTouches.end())
        *it = touch;
    else
        _fedTouches.push_back(touch);
}

void InputState::FeedMousePosition(Vector2 position) { _fedMousePosition = position; }

void InputState::FeedMouseButton(int button, bool down) {
    if (ValidButton(button))
        _fedMouseDown.set(static_cast<std::size_t>(button), down);
}

Keyboard& InputState::AttachKeyboard() {
    if (!_keyboard)
        _keyboard.emplace();
    return *_keyboard;
}

void InputState::DetachKeyboard() {
    // The fed keys go too; otherwise a keyboard attached later would start with this one's keys
    // held.
    _keyboard.reset();
    _fedKeysHeld.reset();
    _fedKeyPresses.reset();
}

void InputState::FeedKeyPress(Key key) {
    AttachKeyboard();
    _fedKeyPresses.set(Keyboard::Index(key));
}

void InputState::FeedKey(Key key, bool down) {
    AttachKeyboard();
    _fedKeysHeld.set(Keyboard::Index(key), down);
}

void InputState::Publish() {
    // Touches: the fed set, ordered as the fingers went down, with deltas from the last frame.
    std::vector<Touch> next;
    next.reserve(_fedTouches.size());
    for (const Touch& previous : _touches)
        for (const Touch& fed : _fedTouches)
            if (fed.fingerId == previous.fingerId) {
                Touch touch = fed;
                // A finger last seen at (10, 10) and fed at (14, 9) gets (4, -1). Began starts a
                // new contact, so a reused id gets zero.
                touch.deltaPosition = fed.phase == TouchPhase::Began ? Vector2{} : fed.position - previous.position;
                next.push_back(touch);
            }
    for (const Touch& fed : _fedTouches)
        if (std::none_of(_touches.begin(), _touches.end(),
                         [&fed](const Touch& previous) { return previous.fingerId == fed.fingerId; }))
            next.push_back(fed);
    _touches = std::move(next);
    _fedTouches.clear();

    _mousePosition = _fedMousePosition;
    // Must be saved before the next line overwrites it: the down and up queries compare the two.
    _mouseWasDown = _mouseDown;
    _mouseDown = _fedMouseDown;

    if (_keyboard) {
        const std::bitset<kKeyCount> wasDown = _keyboard->_down;
        _keyboard->_down = _fedKeysHeld | _fedKeyPresses;
        _keyboard->_pressedThisFrame = _keyboard->_down & ~wasDown;
        // Adds a fed press of a key that was already down, which the edge test above leaves out.
        _keyboard->_pressedThisFrame |= _fedKeyPresses;
        _keyboard->_releasedThisFrame = wasDown & ~_keyboard->_down;
    }
    _fedKeyPresses.reset();
}

bool InputState::MouseButton(int button) const {
    return ValidButton(button) && _mouseDown.test(static_cast<std::size_t>(button));
}

bool InputState::MouseButtonDown(int button) const {
    return MouseButton(button) && !_mouseWasDown.test(static_cast<std::size_t>(button));
}

bool InputState::MouseButtonUp(int button) const {
    return ValidButton(button) && !_mouseDown.test(static_cast<std::size_t>(button)) &&
           _mouseWasDown.test(static_cast<std::size_t>(button));
}
