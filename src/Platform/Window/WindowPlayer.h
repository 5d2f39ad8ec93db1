#pragma once

#include "Platform/Host/HeadlessRunner.h"

/// What `vontra play` does: the run of `options` in real time, in a desktop window of the
/// screen's size (`width` × `height` pixels) that shows every frame as the screen renderer draws
/// it and feeds the mouse and the keyboard to the host's input (see `WindowInput`). The run lasts
/// until the window is closed (its close button or Escape), the application quits or the play
/// script fails. Returns the run's exit status, 2 when no window can be opened.
int PlayInWindow(RunOptions options, int width, int height);
