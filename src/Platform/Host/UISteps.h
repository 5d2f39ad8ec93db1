#pragma once

/// Adds the play-script steps "tap", "drag" and "keyboard" (see docs/play-script.md).
void RegisterUISteps();
