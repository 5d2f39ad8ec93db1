#pragma once

#include "Platform/Input/Touch.h"
#include "Platform/Math/Vector3.h"

#include <span>

/// What the learner's fingers and the mouse do in the current frame, as published at the frame's
/// input step (see `InputState`). Every component reads the same values during one frame.
///
/// The pointer: button 0 is the primary pointer button. On a touch screen the first touch counts
/// as that button (down from the frame it began until the frame it ended or was canceled), so code
/// written for a mouse works with a finger; a mouse's button 0 counts too.
namespace Input {

/// Fingers on the screen in this frame, in the order they went down.
int touchCount();
/// The touch at `index` (0 … touchCount() − 1); a default touch outside that range.
Touch GetTouch(int index);
std::span<const Touch> touches();

/// The pointer's screen position in pixels (origin bottom-left, z = 0): the first touch's while
/// there are touches, else the mouse's.
Vector3 mousePosition();
/// Held in this frame (button 0: also while the first touch is down).
bool GetMouseButton(int button);
/// Went down in this frame (button 0: also when the first touch began).
bool GetMouseButtonDown(int button);
/// Came up in this frame (button 0: also when the first touch ended or was canceled).
bool GetMouseButtonUp(int button);

}  // namespace Input
