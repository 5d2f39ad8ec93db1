#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"
#include "Platform/XR/InteractionEventArgs.h"
#include "Vontra/ATaskScenario.h"

class XRGrabInteractable;
class XRSocketInteractor;

namespace Corvane::Vontra::Runtime {

/// Completes when its one labelled object enters its socket; any other object entering is
/// ignored. Skipping waits, without limit, until the label and the socket are active and
/// registered with the socket's interaction manager, then puts the label into the socket.
class SocketTagTask : public ATaskScenario {
public:
    void OnSkip() override;

    Ref<XRGrabInteractable> label;
    Ref<XRSocketInteractor> snapzone;

protected:
    void Start() override;
    void Init() override {}

private:
    void CheckComplete(SelectEnterEventArgs args);
    Routine SkipWhenReady();
};

}  // namespace Corvane::Vontra::Runtime
