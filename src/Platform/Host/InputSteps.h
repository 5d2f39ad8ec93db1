#pragma once

#include "Platform/Host/PlayScript.h"

#include <cstdint>

/// How much a play-script step may ask for, whatever the script says.
struct StepLimits {
    /// Frames of a step that moves over frames: swipe, drag, grab ("playscript.maxFrames").
    std::uint64_t maxFrames = 10000;
    /// Points of a touch's path or of a swipe's list ("playscript.maxPathPoints").
    std::uint64_t maxPathPoints = 10000;
    /// Characters of a keyboard step ("playscript.maxTypedCharacters").
    std::uint64_t maxTypedCharacters = 10000;
    /// The deployment settings named above when set, else the defaults.
    static StepLimits FromSettings();
    /// Why the step's optional "frames" is refused: not a whole number from 1 to `maxFrames`.
    Error CheckFrames(const nlohmann::json& step) const;
};

/// Adds the play-script steps "touch", "swipe" and "key" (see docs/play-script.md).
void RegisterInputSteps();

/// The work of a "touch" step, for step kinds of other libraries that touch the screen with a
/// step of their own making (points as [x, y]).
Error RunTouchStep(const nlohmann::json& step, const PlayScript::Progress& progress, bool& done);
