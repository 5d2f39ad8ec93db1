/*
 * Passes a single value on to whichever tracker the loaded scenes hold, so the caller needs no
 * reference to it.
 */
#include "App/Scenarios/Score/AddScore.h"

#include "App/Scenarios/Score/ScoreTracker.h"
#include "Platform/Core/Find.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/NumberFormat.h"

void AddScore::AddScoreEvent(float value) {
    // Searched for at each call, so a tracker loaded later is found.
    ScoreTracker* tracker = FindObjectOfType<ScoreTracker>(true);
    if (!tracker) {
        Debug::LogWarning("No ScoreTracker in the scene: " + NumberFormat::General(value) + " points for \"" + label +
                              "\" are not counted.",
                          this);
        return;
    }
    // Finding a tracker is not enough for the points to count: it refuses them until its
    // `StartTracking` has been called.
    tracker->AddScore(label, value);
}

void RegisterAddScore(TypeRegistry& registry) {
    registry.Register<AddScore>("AddScore")
        .Describe("Relays a value from a control or an Event to the scene's score tracker, under `label`.")
        .Fields(VONTRA_FIELDS(label)).Method("AddScoreEvent", &AddScore::AddScoreEvent);
}
