/*
 * Serves clock readings from the state object installed last, with a static default behind it so
 * that the getters always have one to read. Clock values stay doubles and are narrowed to float
 * only on return.
 */
#include "Platform/Time/Time.h"

namespace {

TimeState g_idle;
TimeState* g_state = &g_idle;

}  // namespace

namespace Time {

TimeState& State() { return *g_state; }
// Keeps the pointer without copying, so the state must outlive its use here; passing null before
// destroying it goes back to the default.
void SetState(TimeState* state) { g_state = state ? state : &g_idle; }

float deltaTime() { return static_cast<float>(g_state->deltaTime); }
float time() { return static_cast<float>(g_state->time); }
// Subtracts as doubles before narrowing, which keeps small differences exact late in a long run.
float timeSinceLevelLoad() { return static_cast<float>(g_state->time - g_state->levelLoadTime); }
float realtimeSinceStartup() { return static_cast<float>(g_state->realtime); }
float fixedDeltaTime() { return static_cast<float>(g_state->fixedDeltaTime); }
float fixedTime() { return static_cast<float>(g_state->fixedTime); }
std::int64_t frameCount() { return g_state->frameCount; }
double timeAsDouble() { return g_state->time; }
double timeSinceLevelLoadAsDouble() { return g_state->time - g_state->levelLoadTime; }
double realtimeSinceStartupAsDouble() { return g_state->realtime; }

}  // namespace Time
