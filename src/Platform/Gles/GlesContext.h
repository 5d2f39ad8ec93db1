#pragma once

#include "Platform/Core/Error.h"

#include <functional>
#include <string>

/// The OpenGL ES 3 context the screen renderer draws with: the desktop window's while it has
/// one, else a headless context of its own (EGL without a surface, drawing into framebuffer
/// objects), made on first use and kept for the program's life. Frame-loop thread only.
namespace GlesContext {

/// Makes the context current; the error says why when no GLES 3 context can be made.
[[nodiscard]] Error MakeCurrent();
/// Changes each time the context changes: what was made in the one before is gone.
int Generation();
/// The desktop window's context is used from now on (`makeCurrent` makes it current); an empty
/// function goes back to the headless context.
void UseWindowContext(std::function<void()> makeCurrent);

}  // namespace GlesContext
