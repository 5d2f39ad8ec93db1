#pragma once

#include "Platform/Math/Color.h"
#include "Platform/Math/Vector3.h"

#include <vector>

/// One diagnostic line in world space, shown until `until` (game time).
struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    double drawnAt = 0.0;
    double until = 0.0;
};

/// Diagnostic lines drawn in the scene view. Headless they are recorded so that tests and the
/// runner can show them; a line stays visible for its duration (at least its own frame).
/// Frame-loop thread only.
namespace DebugLines {

void DrawLine(Vector3 start, Vector3 end, Color color, float duration = 0.0f);
void DrawRay(Vector3 start, Vector3 direction, Color color, float duration = 0.0f);
/// The lines still visible now.
std::vector<DebugLine> Visible();
/// Lines drawn since the start (or the last `Clear`).
int DrawnCount();
void Clear();

}  // namespace DebugLines
