#pragma once

#include "App/Scenarios/Score/ScoreEvent.h"

#include <vector>

/// One tracking run: its score events in the order they were added.
class ScoreData {
public:
    void Add(ScoreEvent score_event) { p_scoreEvents.push_back(std::move(score_event)); }
    /// The sum of the events' values (accumulated in double precision); 0 for an empty run.
    float Points() const;
    const std::vector<ScoreEvent>& ScoreEvents() const { return p_scoreEvents; }

    /// A time value of the record; 0 unless set.
    float Time = 0.0f;

private:
    std::vector<ScoreEvent> p_scoreEvents;
};
