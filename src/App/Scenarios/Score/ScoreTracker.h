#pragma once

#include "App/Scenarios/Score/ScoreData.h"
#include "App/Scenarios/Score/ScoreEvent.h"
#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"

#include <optional>
#include <string>

/// Collects labelled score events of an activity, each stamped with the game-clock seconds
/// since `StartTracking`. Independent of the score reported to the LMS.
class ScoreTracker : public Component {
public:
    /// Starts a new, empty run; a previous run's events are dropped.
    void StartTracking();
    /// Appends an event at the current time of the run; before any `StartTracking` it logs an
    /// error and adds nothing.
    void AddScore(std::string label, float value);
    /// The current run; null before the first `StartTracking`.
    const ScoreData* P_scoreData() const { return p_scoreData ? &*p_scoreData : nullptr; }
    /// Points of the current run; 0 before the first `StartTracking`.
    float GetPoints() const { return p_scoreData ? p_scoreData->Points() : 0.0f; }

    /// For the scene's listeners: the tracker's own operations do not raise it.
    Event<ScoreEvent> OnScoreEvent;

private:
    std::optional<ScoreData> p_scoreData;
    float _trackingStartTime = 0.0f;
};
