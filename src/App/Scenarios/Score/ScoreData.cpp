/*
 * Adds up a run's event values anew on each call.
 */
#include "App/Scenarios/Score/ScoreData.h"

float ScoreData::Points() const {
    double sum = 0.0;
    for (const ScoreEvent& event : p_scoreEvents)
        sum += event.Value();
    return static_cast<float>(sum);
}
