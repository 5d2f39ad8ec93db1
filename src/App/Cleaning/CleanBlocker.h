#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"

class DirtyCube;

/// Blocks the learner until a dirt box is clean enough: hidden at creation, it is shown when the
/// scene activates it and hides itself again once the box's `Completion` reaches the threshold.
class CleanBlocker : public Component {
public:
    Ref<DirtyCube> m_dirtyCube;
    float m_thresholdToAchieve = 0.0f;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Routine WaitForClean();
};
