#pragma once

/// Adds the play-script steps "select", "activate", "grab", "release", "teleport" and "addPlane"
/// (see docs/play-script.md).
void RegisterXRSteps();
