#pragma once

#include "Platform/Input/Key.h"
#include "Platform/Math/Vector2.h"

#include <bitset>
#include <deque>
#include <string>

class InputState;

/// What a desktop window reports, already in the screen's terms: positions in screen pixels
/// (origin at the bottom-left corner, y up), keys as `Key`s, typed text in UTF-8.
struct WindowEvent {
    enum class Kind { PointerMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Text, Close };
    Kind kind = Kind::PointerMove;
    Vector2 position;
    /// 0 left, 1 right, 2 middle.
    int button = 0;
    Key key = Key::A;
    std::string text;
};

/// Turns a window's events into the host's input, one frame at a time: the mouse is the mouse,
/// the left button is also the first touch (finger 0), keys go to the keyboard, and typed text
/// and the Backspace and Enter keys edit the input field that holds the on-screen keyboard.
///
/// A frame takes the waiting events in order and ends after a mouse button goes down or up, or
/// before a key changes a second time: the rest wait for the next frame, so even the quickest
/// click or key press is seen going down in one frame and up in the next, and a touch begins
/// where the button went down. Escape and the window's close button ask to close; F3 shows or
/// hides the frame rate.
class WindowInput {
public:
    void Push(WindowEvent event);
    /// Feeds one frame's share of the events into `input` and keeps the held finger reported
    /// (moved or stationary); call at the input step, before the input is published.
    void FeedFrame(InputState& input);
    bool CloseRequested() const { return _closeRequested; }
    bool FrameRateShown() const { return _frameRateShown; }

private:
    /// Applies one event; true when the frame ends after it.
    bool Apply(const WindowEvent& event, InputState& input);

    std::deque<WindowEvent> _waiting;
    bool _closeRequested = false;
    bool _frameRateShown = false;
    bool _keyboardAttached = false;
    Vector2 _pointer;
    // The first touch, mirrored from the left button.
    enum class FingerChange { None, Down, Up };
    FingerChange _fingerChange = FingerChange::None;
    bool _fingerDown = false;
    Vector2 _fingerReported;
};
