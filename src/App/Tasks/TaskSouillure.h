#pragma once

#include "Vontra/ATaskScenario.h"

/// Sorting soiled objects: completes at the first frame of its run at which every soiled object
/// of the loaded scenes is stored (at once when there is none). An object being thrown away holds
/// it back until its node is gone.
class TaskSouillure : public Corvane::Vontra::Runtime::ATaskScenario {
public:
    /// Selects every soiled object and has every storage place take in its family; the task then
    /// completes at its next frame if every family has a place.
    void OnSkip() override;

protected:
    void Init() override {}
    void Update() override;
};
