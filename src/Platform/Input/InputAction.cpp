/*
 * Answers an enabled action from the mouse position and button 0, whichever binding it has; a
 * disabled one reads no input.
 */
#include "Platform/Input/InputAction.h"

#include "Platform/Input/Input.h"

Vector2 InputAction::ReadValue() const {
    if (!_enabled)
        return {};
    Vector3 position = Input::mousePosition();
    return {position.x, position.y};
}

bool InputAction::IsInProgress() const { return _enabled && Input::GetMouseButton(0); }

bool InputAction::WasPerformedThisFrame() const { return _enabled && Input::GetMouseButtonDown(0); }
