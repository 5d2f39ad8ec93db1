/*
 * Queues window events and replays them into the host's input one frame at a time. `Push` only
 * appends; `FeedFrame` takes events from the front and hands each to `Apply`, then reports finger
 * 0 at most once, from the pointer and finger state that `Apply` left behind. Typed text goes to
 * the focused input field instead of the input state, while Backspace and Enter reach both.
 */
#include "Platform/Window/WindowInput.h"

#include "Platform/Input/InputState.h"
#include "Platform/Services/Utf8.h"
#include "Platform/UI/InputField.h"

namespace {

bool IsKeyEvent(const WindowEvent& event) {
    return event.kind == WindowEvent::Kind::KeyDown || event.kind == WindowEvent::Kind::KeyUp;
}

/// The text without its last UTF-8 character.
std::string WithoutLastCharacter(const std::string& text) {
    return text.substr(0, Utf8::LastCharacterStart(text));
}

/// Keys that edit the field being typed into, as the on-screen keyboard's delete and "done" do.
void EditFocusedField(Key key) {
    InputField* field = InputField::Focused();
    if (!field)
        return;
    if (key == Key::Backspace && !field->text.empty())
        field->SetText(WithoutLastCharacter(field->text));
    else if (key == Key::Enter)
        field->Submit();
}

// Focus is looked up again for each character, so once no field holds it the rest of the text is
// dropped. The loop relies on `CharacterLength` returning at least 1 to move on.
void TypeIntoFocusedField(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8::CharacterLength(static_cast<unsigned char>(text[at]));
        InputField* field = InputField::Focused();
        if (!field)
            return;
        field->TypeKey(text.substr(at, length));
        at += length;
    }
}

}  // namespace

void WindowInput::Push(WindowEvent event) { _waiting.push_back(std::move(event)); }

void WindowInput::FeedFrame(InputState& input) {
    if (!_keyboardAttached) {
        input.AttachKeyboard();  // a desktop has one
        _keyboardAttached = true;
    }
    _fingerChange = FingerChange::None;
    std::bitset<kKeyCount> keysChanged;
    while (!_waiting.empty()) {
        const WindowEvent& event = _waiting.front();
        if (IsKeyEvent(event)) {
            const auto index = static_cast<std::size_t>(event.key);
            // The event stays queued and opens the next frame, where `keysChanged` starts empty.
            // With A down, A up, B down waiting, this frame takes only A down; B waits too, which
            // keeps the order.
            if (keysChanged.test(index))
                break;
            keysChanged.set(index);
        }
        // `event` refers to the queue's front element, so it must be applied before the pop
        // destroys it.
        const bool frameEnds = Apply(event, input);
        _waiting.pop_front();
        if (frameEnds)
            break;
    }

    // A button event ends the frame, so at most one finger change is pending here and `_pointer`
    // is still where the button changed.
    switch (_fingerChange) {
    case FingerChange::Down:
        input.FeedTouch(0, _pointer, TouchPhase::Began);
        _fingerReported = _pointer;
        break;
    case FingerChange::Up:
        input.FeedTouch(0, _pointer, TouchPhase::Ended);
        break;
    case FingerChange::None:
        if (_fingerDown) {
            // Compared with the last reported position, so a move away and back within one frame
            // counts as stationary.
            const bool moved = _pointer.x != _fingerReported.x || _pointer.y != _fingerReported.y;
            input.FeedTouch(0, _pointer, moved ? TouchPhase::Moved : TouchPhase::Stationary);
            _fingerReported = _pointer;
        }
        break;
    }
}

bool WindowInput::Apply(const WindowEvent& event, InputState& input) {
    switch (event.kind) {
    case WindowEvent::Kind::PointerMove:
        _pointer = event.position;
        input.FeedMousePosition(_pointer);
        return false;
    case WindowEvent::Kind::ButtonDown:
    case WindowEvent::Kind::ButtonUp: {
        const bool down = event.kind == WindowEvent::Kind::ButtonDown;
        _pointer = event.position;
        input.FeedMousePosition(_pointer);
        input.FeedMouseButton(event.button, down);
        // A second left press without a release between them doesn't begin the touch again. Other
        // buttons leave the finger alone but still end the frame.
        if (event.button == 0 && down != _fingerDown) {
            _fingerDown = down;
            _fingerChange = down ? FingerChange::Down : FingerChange::Up;
        }
        return true;
    }
    case WindowEvent::Kind::KeyDown:
        if (event.key == Key::Escape)
            _closeRequested = true;
        if (event.key == Key::F3)
            _frameRateShown = !_frameRateShown;
        input.FeedKey(event.key, true);
        EditFocusedField(event.key);
        return false;
    case WindowEvent::Kind::KeyUp:
        input.FeedKey(event.key, false);
        return false;
    case WindowEvent::Kind::Text:
        TypeIntoFocusedField(event.text);
        return false;
    case WindowEvent::Kind::Close:
        _closeRequested = true;
        return false;
    }
    return false;
}
