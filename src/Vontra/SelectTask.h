#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Serialization/EnumNames.h"
#include "Platform/XR/InteractionEventArgs.h"
#include "Vontra/ATaskScenario.h"

class XRSimpleInteractable;

namespace Corvane::Vontra::Runtime {

/// Completes when an object is selected or activated. The listener is added on the task's first
/// frame and kept; with `autoEnable` the interactable is enabled while the task runs and disabled
/// at its completion.
class SelectTask : public ATaskScenario {
public:
    enum class InteractionMode { Activated = 0, Selected = 1 };

    void OnSkip() override { Done(); }

    Ref<XRSimpleInteractable> objectToSelect;
    InteractionMode mode = InteractionMode::Activated;
    bool autoEnable = true;

protected:
    void Start() override;
    void Init() override;

private:
    void Done();
    void OnSelected(SelectEnterEventArgs args);
    void OnActivated(ActivateEventArgs args);
};

VONTRA_ENUM_NAMES(SelectTask::InteractionMode, Activated, Selected)

}  // namespace Corvane::Vontra::Runtime
