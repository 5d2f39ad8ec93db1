#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"
#include "Platform/XR/InteractionEventArgs.h"
#include "Vontra/ATaskScenario.h"

class XRGrabInteractable;
class XRSocketInteractor;

namespace Corvane::Vontra::Runtime {

/// Completes when its socket holds an object (at once when it already does). From then on the
/// object in the socket can be grabbed again only with `canGrabAgain`: its colliders are switched
/// to that flag at completion and at every later socketing. Skipping puts
/// `defaultGrabableToSkip` into the socket after 0.1 s; without one, skipping is not supported:
/// an error is logged and the task keeps running.
class SocketTask : public ATaskScenario {
public:
    void OnSkip() override;

    Ref<XRSocketInteractor> socket;
    bool canGrabAgain = false;
    Ref<XRGrabInteractable> defaultGrabableToSkip;

protected:
    void Init() override;

private:
    void Done();
    void OnSocketed(SelectEnterEventArgs args);
    Routine SkipAfterDelay();
};

}  // namespace Corvane::Vontra::Runtime
