#pragma once

#include "Vontra/ATaskScenario.h"

namespace Corvane::Vontra::Runtime {

/// A task completed from outside: a UI control or another component calls its OnDone.
/// Skipping invokes onSkipEvent, whose scene reaction puts the scene into the done state and
/// calls OnDone.
class CustomTask : public ATaskScenario {
public:
    void OnSkip() override { onSkipEvent.Invoke(); }
    Event<>& OnSkipEvent() { return onSkipEvent; }

    Event<> onSkipEvent;

protected:
    void Init() override {}
};

}  // namespace Corvane::Vontra::Runtime
