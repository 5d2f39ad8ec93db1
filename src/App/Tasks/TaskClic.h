#pragma once

#include "Platform/Core/Ref.h"
#include "Vontra/ATaskScenario.h"

class ClickableObject;

/// Completes when the learner touches its object: the object's clickable is enabled at start
/// and disabled at completion, so the object reacts only while the task runs.
class TaskClic : public Corvane::Vontra::Runtime::ATaskScenario {
public:
    void OnDone() override;
    void OnSkip() override { OnDone(); }

    Ref<ClickableObject> gameobjectToClic;

protected:
    void Init() override;
};
