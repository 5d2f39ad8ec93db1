#pragma once

#include "Platform/Math/Vector2.h"
#include "Platform/Serialization/EnumNames.h"
#include "Platform/Serialization/ValueCodec.h"

/// What an input action is bound to.
/// - `PointerPosition`: the pointer's screen position; in progress while the pointer is pressed
///   (a finger down, or the mouse's primary button held), moving or not;
/// - `PointerPress`: the primary pointer button; its value is the pointer's position too.
enum class InputActionBinding { PointerPosition, PointerPress };
VONTRA_ENUM_NAMES(InputActionBinding, PointerPosition, PointerPress)

/// An action a component reads instead of the devices: it yields the pointer's screen position
/// (pixels, origin bottom-left) and says whether the learner is in the middle of it. An action
/// reads nothing until it is enabled: a disabled one yields (0, 0) and is never in progress.
class InputAction {
public:
    explicit InputAction(InputActionBinding binding = InputActionBinding::PointerPosition) : binding(binding) {}

    void Enable() { _enabled = true; }
    void Disable() { _enabled = false; }
    bool enabled() const { return _enabled; }

    /// The pointer's screen position in this frame.
    Vector2 ReadValue() const;
    /// True in every frame in which the pointer is pressed (from the frame it went down to the
    /// frame before it came up).
    bool IsInProgress() const;
    /// True in the frame in which the pointer went down.
    bool WasPerformedThisFrame() const;

    InputActionBinding binding;

private:
    bool _enabled = false;
};

/// In a scene an action is its binding, `{"binding": "PointerPosition"}`; it starts disabled,
/// whatever the scene says, until its component enables it.
VONTRA_SCENE_RECORD(InputAction, binding)
