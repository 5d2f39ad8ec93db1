#pragma once

/// Adds the play-script steps that stage the synthetic world (see docs/qr-tracking.md):
/// "showCode" puts a printed code at a world pose, "hideCode" takes it away and "moveCamera"
/// places the camera that shows the feed.
void RegisterSyntheticWorldSteps();
