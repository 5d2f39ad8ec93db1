#pragma once

#include "Platform/Core/Component.h"

#include <string>

/// Relays a value from a control or an Event to the scene's score tracker, under `label`.
class AddScore : public Component {
public:
    /// Adds `value` under `label` to the first `ScoreTracker` of the loaded scenes (inactive ones
    /// included). Without a tracker it logs a warning and nothing is counted.
    void AddScoreEvent(float value);

    std::string label;
};
