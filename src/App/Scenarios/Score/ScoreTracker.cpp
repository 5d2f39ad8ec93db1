/*
 * Keeps one optional run of score events: `StartTracking` has to come first, and `AddScore` then
 * stamps and appends to that run.
 */
#include "App/Scenarios/Score/ScoreTracker.h"

#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"

void ScoreTracker::StartTracking() {
    _trackingStartTime = Time::time();
    // Destroys the previous run in place, so references taken from its events end here.
    p_scoreData.emplace();
}

void ScoreTracker::AddScore(std::string label, float value) {
    if (!p_scoreData) {
        Debug::LogError("Please, call StartTracking() before adding score.", this);
        return;
    }
    // With a start at 12 s, an event added at 15.5 s is stamped 3.5.
    p_scoreData->Add(ScoreEvent(Time::time() - _trackingStartTime, value, std::move(label)));
}

void RegisterScoreTracker(TypeRegistry& registry) {
    registry.Register<ScoreTracker>("ScoreTracker")
        .Describe("Collects labelled score events of an activity, each stamped with the game-clock seconds since `StartTracking`.")
        .Fields(VONTRA_FIELDS(OnScoreEvent))
        .Method("StartTracking", &ScoreTracker::StartTracking)
        .Method("AddScore", &ScoreTracker::AddScore)
        .Property("Points", &ScoreTracker::GetPoints);
}
