#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Vontra/ATaskScenario.h"

#include <vector>

class DirtyCube;
class TouchPainter;

/// Cleaning a surface of three zones (upper, middle, lower dirt boxes): reports the cleaned
/// fraction each frame, records the order in which the zones became clean and completes when the
/// whole surface is clean, never in its first second (counted from the last start). The touch
/// painter's brush scale is set for the task and the one from before the task is restored at
/// completion, also after restarts. A restart keeps the zones recorded in p_cleaningOrder.
class TaskClean : public Corvane::Vontra::Runtime::ATaskScenario {
public:
    /// A skipped cleaning task keeps running until the surface is clean.
    void OnSkip() override {}

    /// Dirty fractions (0–1) of each zone and the average of the three.
    float CleaningStateUp() const;
    float CleaningStateMiddle() const;
    float CleaningStateDown() const;
    float CleaningState() const;

    Event<float> OnCleaningStateUpdate;
    Ref<DirtyCube> p_dirtyCubeUp;
    Ref<DirtyCube> p_dirtyCubeMiddle;
    Ref<DirtyCube> p_dirtyCubeDown;
    float p_seuil = 0.01f;
    float p_MousePointerScale = 1.0f;
    float p_MousePointerScaleOrignale = 1.0f;
    Ref<TouchPainter> p_MousePainter;
    std::vector<int> p_cleaningOrder;

protected:
    void Init() override;
    void Update() override;

private:
    bool Running() const { return playing && !_completed; }
    bool Contains(int zone) const;

    float _startPlay = 0.0f;
    /// The painter wears the task's brush scale and p_MousePointerScaleOrignale holds the one to
    /// give back: a restart before completion keeps that one.
    bool _brushScaleChanged = false;
};
