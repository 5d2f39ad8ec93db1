/*
 * Records diagnostic lines in one process-wide store with their expiry in game time. Drawing a
 * line first removes the expired ones, which keeps the store from growing without end, while
 * Visible filters a copy and leaves the store as it is.
 */
#include "Platform/Rendering/DebugLines.h"

#include "Platform/Time/Time.h"

#include <algorithm>

namespace {

struct Recorded {
    std::vector<DebugLine> lines;
    int drawn = 0;
};

Recorded& State() {
    static Recorded state;
    return state;
}

void DropExpired(std::vector<DebugLine>& lines, double now) {
    // The comparison is strict: a line of zero duration has `until` equal to its drawing time and
    // stays until game time moves on.
    std::erase_if(lines, [now](const DebugLine& line) { return line.until < now; });
}

}  // namespace

namespace DebugLines {

void DrawLine(Vector3 start, Vector3 end, Color color, float duration) {
    const double now = Time::timeAsDouble();
    Recorded& state = State();
    DropExpired(state.lines, now);
    state.lines.push_back(DebugLine{start, end, color, now, now + std::max(0.0f, duration)});
    ++state.drawn;
}

void DrawRay(Vector3 start, Vector3 direction, Color color, float duration) {
    DrawLine(start, start + direction, color, duration);
}

std::vector<DebugLine> Visible() {
    std::vector<DebugLine> lines = State().lines;
    DropExpired(lines, Time::timeAsDouble());
    return lines;
}

int DrawnCount() { return State().drawn; }

void Clear() { State() = Recorded{}; }

}  // namespace DebugLines
