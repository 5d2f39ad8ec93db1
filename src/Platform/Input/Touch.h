#pragma once

#include "Platform/Math/Vector2.h"
#include "Platform/Serialization/EnumNames.h"

/// Where a finger is in its contact with the screen, as seen in one frame.
/// - `Began`: the finger went down in this frame;
/// - `Moved`: it is down and moved since the last frame;
/// - `Stationary`: it is down and did not move;
/// - `Ended`: it was lifted in this frame (its last position);
/// - `Canceled`: the system stopped following it in this frame (no release happened).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
VONTRA_ENUM_NAMES(TouchPhase, Began, Moved, Stationary, Ended, Canceled)

/// One finger on the screen in the current frame.
struct Touch {
    /// Stays the same for the whole contact; another finger down at the same time has another.
    int fingerId = 0;
    /// Screen pixels, origin at the bottom-left corner, y up (as `Camera::ScreenPointToRay`).
    Vector2 position;
    /// Movement since the last frame (zero in the frame the finger went down).
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};
