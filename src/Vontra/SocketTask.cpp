/*
 * Completes when the socket holds any object. Init activates the socket, listens for arrivals and
 * checks for an object already there; both ways lead to Done, which also sets whether the held
 * object can be grabbed again. Skipping starts a routine that asks the manager to socket the
 * default object, and completion then comes through OnSocketed.
 */
#include "Vontra/SocketTask.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRGrabInteractable.h"
#include "Platform/XR/XRInteractionManager.h"
#include "Platform/XR/XRSocketInteractor.h"

namespace Corvane::Vontra::Runtime {

namespace {

void SetCollidersEnabled(XRGrabInteractable& interactable, bool enabled) {
    for (const Ref<Collider>& collider : interactable.colliders)
        if (collider)
            collider->SetEnabled(enabled);
}

}  // namespace

void SocketTask::Init() {
    if (!socket) {
        Debug::LogError("SocketTask " + GetNode().GetName() + ": no socket is set");
        return;
    }
    socket->GetNode().SetActive(true);
    socket->SetEnabled(true);
    socket->selectEntered.AddListener(this, &SocketTask::OnSocketed);
    // An earlier completion with canGrabAgain off may have disabled these colliders, so they are
    // switched back on for the new run.
    if (defaultGrabableToSkip)
        SetCollidersEnabled(*defaultGrabableToSkip, true);
    // An object that was socketed before the listener was added raises no new event for it, so the
    // task has to complete here.
    if (socket->hasSelection())
        Done();
}

void SocketTask::Done() {
    OnDone();
    if (!socket)
        return;
    // An empty socket or a held object of another type fails the cast, and no colliders are
    // changed.
    if (auto* held = dynamic_cast<XRGrabInteractable*>(socket->firstInteractableSelected()))
        SetCollidersEnabled(*held, canGrabAgain);
}

void SocketTask::OnSocketed(SelectEnterEventArgs) { Done(); }

void SocketTask::OnSkip() {
    if (!defaultGrabableToSkip) {
        Debug::LogError("SocketTask " + GetNode().GetName() +
                        ": skipping is not supported without a defaultGrabableToSkip (not implemented)");
        return;
    }
    StartRoutine(SkipAfterDelay());
}

Routine SocketTask::SkipAfterDelay() {
    co_await WaitForSeconds(0.1);
    // Both references are tested again because they may have changed during the delay since
    // OnSkip.
    if (!socket || !defaultGrabableToSkip)
        co_return;
    XRInteractionManager* manager = socket->Manager();
    // A refusal only logs a warning; the task is not completed here, so it goes on waiting for an
    // object.
    if (!manager || !manager->SelectEnter(*socket, *defaultGrabableToSkip))
        Debug::LogWarning("SocketTask " + GetNode().GetName() + ": the socket didn't take " +
                          defaultGrabableToSkip->GetNode().GetName());
}

void RegisterSocketTask(TypeRegistry& registry) {
    registry.Register<SocketTask>("SocketTask", "Corvane.Vontra.Runtime.SocketTask")
        .Describe("Completes when its socket holds an object (at once when it already does).")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(socket, canGrabAgain, defaultGrabableToSkip));
}

}  // namespace Corvane::Vontra::Runtime
