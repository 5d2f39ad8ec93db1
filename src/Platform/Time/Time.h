#pragma once

#include <cstdint>

/// The clocks of the frame loop, read by components during a frame.
/// - game clock (`time`) and frame duration (`deltaTime`) drive animations and routines;
/// - level time (`timeSinceLevelLoad`) counts from the completion of the last scene load;
/// - real time (`realtimeSinceStartup`) counts from the host's start.
/// In simulated mode every frame advances all clocks by one fixed step, so runs are
/// deterministic; in real-time mode they follow the wall clock.
namespace Time {

float deltaTime();
float time();
float timeSinceLevelLoad();
float realtimeSinceStartup();
float fixedDeltaTime();
/// Frames started since the host started; the first frame is frame 1.
std::int64_t frameCount();
/// During FixedUpdate, the game time of the fixed step.
float fixedTime();
double timeAsDouble();
double timeSinceLevelLoadAsDouble();
double realtimeSinceStartupAsDouble();

}  // namespace Time

/// The values behind the `Time` facade; owned by the host.
struct TimeState {
    double deltaTime = 0.0;
    double time = 0.0;
    double levelLoadTime = 0.0;
    double realtime = 0.0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0.0;
    std::int64_t frameCount = 0;
};

namespace Time {
/// The host's clock state (a default one when no host runs).
TimeState& State();
void SetState(TimeState* state);
}  // namespace Time
