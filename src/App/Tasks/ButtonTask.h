#pragma once

#include "Platform/Core/Ref.h"
#include "Vontra/ATaskScenario.h"

class Button;

/// Completes when its UI button is pressed while the task runs.
class ButtonTask : public Corvane::Vontra::Runtime::ATaskScenario {
public:
    void OnDone() override;
    void OnSkip() override { OnDone(); }

    Ref<Button> button;

protected:
    void Init() override;
};
