/*
 * Answers touch and mouse queries from the current InputState and keeps nothing itself. For button
 * 0 the first touch and the mouse are combined, and either one is enough; other buttons ask the
 * mouse alone.
 */
#include "Platform/Input/Input.h"

#include "Platform/Input/InputState.h"

namespace {

const Touch* FirstTouch() {
    std::span<const Touch> touches = InputState::Current().touches();
    return touches.empty() ? nullptr : &touches.front();
}

// A touch is still listed in the frame it ends or is canceled, so its presence alone doesn't mean
// the finger is down.
bool FingerDown(const Touch& touch) {
    return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
}

}  // namespace

namespace Input {

int touchCount() { return static_cast<int>(InputState::Current().touches().size()); }

Touch GetTouch(int index) {
    std::span<const Touch> all = InputState::Current().touches();
    // The sign is tested first, since -1 cast to size_t would become a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= all.size())
        return Touch{};
    return all[static_cast<std::size_t>(index)];
}

std::span<const Touch> touches() { return InputState::Current().touches(); }

Vector3 mousePosition() {
    Vector2 position = FirstTouch() ? FirstTouch()->position : InputState::Current().MousePosition();
    return {position.x, position.y, 0.0f};
}

bool GetMouseButton(int button) {
    const Touch* first = button == 0 ? FirstTouch() : nullptr;
    return (first && FingerDown(*first)) || InputState::Current().MouseButton(button);
}

bool GetMouseButtonDown(int button) {
    const Touch* first = button == 0 ? FirstTouch() : nullptr;
    return (first && first->phase == TouchPhase::Began) || InputState::Current().MouseButtonDown(button);
}

bool GetMouseButtonUp(int button) {
    const Touch* first = button == 0 ? FirstTouch() : nullptr;
    // Requires a listed touch: with none, only the mouse can report a release.
    return (first && !FingerDown(*first)) || InputState::Current().MouseButtonUp(button);
}

}  // namespace Input
