#pragma once

/// Adds the play-script steps "touch" and "key" (see docs/play-script.md).
void RegisterInputSteps();
