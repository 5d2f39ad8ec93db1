#pragma once

#include "Platform/Host/HeadlessRunner.h"

/// What `vontra play` does: the run of `options` in real time, in a desktop window that shows
/// every frame as the screen renderer draws it and feeds the mouse and the keyboard to the host's
/// input (see `WindowInput`). The screen is `width` × `height` pixels; 0 keeps the device's size
/// (`Screen`) that scenes are laid out for. The run lasts until the window is closed (its close
/// button or Escape), the application quits or the play script fails. Returns the run's exit
/// status, 2 when no window can be opened.
int PlayInWindow(RunOptions options, int width = 0, int height = 0);
