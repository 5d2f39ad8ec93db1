#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/XR/InteractionEventArgs.h"
#include "Vontra/ATaskScenario.h"

class Node;
class XRSocketInteractor;

namespace Corvane::Vontra::Runtime {

/// Completes when its socket lets go of what it holds (at once when it holds nothing). The socket
/// is `snapzone`, else the socket on the task's own node. Skipping takes the object out and puts
/// it at `onSkipPosition` when set.
class UnSnapTask : public ATaskScenario {
public:
    void OnDone() override;
    void OnSkip() override;
    XRSocketInteractor* Snapzone() const;

    Ref<XRSocketInteractor> snapzone;
    Ref<Node> onSkipPosition;

protected:
    void Init() override;

private:
    void OnUnsnap(SelectExitEventArgs args);
};

}  // namespace Corvane::Vontra::Runtime
