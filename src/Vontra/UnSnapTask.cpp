/*
 * Completes when a socket releases its object. Init subscribes to the socket's exit event and
 * completes at once if the socket is empty. The OnDone override removes that subscription before
 * handing over to the base class, so each way of completing cleans up. Snapzone is resolved anew
 * on each call, so the socket must stay the same between Init and OnDone for the listener to be
 * found.
 */
#include "Vontra/UnSnapTask.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRBaseInteractable.h"
#include "Platform/XR/XRInteractionManager.h"
#include "Platform/XR/XRSocketInteractor.h"

namespace Corvane::Vontra::Runtime {

XRSocketInteractor* UnSnapTask::Snapzone() const {
    return snapzone ? snapzone.get() : GetComponent<XRSocketInteractor>();
}

void UnSnapTask::Init() {
    XRSocketInteractor* socket = Snapzone();
    if (!socket) {
        Debug::LogError("UnSnapTask " + GetNode().GetName() + ": no socket is set or on its node");
        return;
    }
    socket->selectExited.AddListener(this, &UnSnapTask::OnUnsnap);
    // Checked after subscribing, so OnDone has a listener to remove in this case too.
    if (!socket->hasSelection())
        OnDone();
}

void UnSnapTask::OnUnsnap(SelectExitEventArgs) { OnDone(); }

void UnSnapTask::OnDone() {
    if (XRSocketInteractor* socket = Snapzone())
        socket->selectExited.RemoveListener(this, &UnSnapTask::OnUnsnap);
    ATaskScenario::OnDone();
}

void UnSnapTask::OnSkip() {
    XRSocketInteractor* socket = Snapzone();
    if (socket && socket->hasSelection()) {
        // Taken before the exit, because afterwards the socket no longer reports the object that
        // is to be moved.
        Ref<XRBaseInteractable> held(socket->firstInteractableSelected());
        if (XRInteractionManager* manager = socket->Manager())
            manager->SelectExit(*socket, *held);
        // Moving comes after the release, so the socket is no longer holding the object when it
        // gets its new pose.
        if (onSkipPosition && held)
            held->GetNode().SetPositionAndRotation(onSkipPosition->GetPosition(), onSkipPosition->GetRotation());
    }
    OnDone();
}

void RegisterUnSnapTask(TypeRegistry& registry) {
    registry.Register<UnSnapTask>("UnSnapTask", "Corvane.Vontra.Runtime.UnSnapTask")
        .Describe("Completes when its socket lets go of what it holds (at once when it holds nothing).")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(snapzone, onSkipPosition));
}

}  // namespace Corvane::Vontra::Runtime
