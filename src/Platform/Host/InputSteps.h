#pragma once

#include "Platform/Host/PlayScript.h"

/// Adds the play-script steps "touch", "swipe" and "key" (see docs/play-script.md).
void RegisterInputSteps();

/// The work of a "touch" step, for step kinds of other libraries that touch the screen with a
/// step of their own making (points as [x, y]).
Error RunTouchStep(const nlohmann::json& step, const PlayScript::Progress& progress, bool& done);
