/*
 * Moves the learner by queueing a request with the teleportation provider found under origin.
 * Completion does not depend on the move: a normal start completes at once without calling
 * Teleport, while a skip queues the request itself and then completes.
 */
#include "Vontra/TeleportationTask.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/TeleportationProvider.h"

namespace Corvane::Vontra::Runtime {

TeleportationProvider* TeleportationTask::Provider() const {
    return origin ? origin->GetComponentInChildren<TeleportationProvider>(true) : nullptr;
}

void TeleportationTask::Teleport() {
    TeleportationProvider* provider = Provider();
    // The provider is looked up on each call, so one added under origin later is still found.
    if (!provider || !target) {
        Debug::LogError("TeleportationTask " + GetNode().GetName() + ": no teleportation provider under the origin, or no target");
        return;
    }
    TeleportRequest request;
    // The target's pose is read when the request is made, so moving the target node afterwards
    // does not change the destination.
    request.destinationPosition = target->GetPosition();
    request.destinationRotation = target->GetRotation();
    request.requestTime = 0.0f;
    request.matchOrientation = MatchOrientation::WorldSpaceUp;
    provider->QueueTeleportRequest(request);
}

void TeleportationTask::OnSkip() {
    Teleport();
    // Runs even if Teleport found no provider or target, so a skip is not held up by a missing
    // reference.
    OnDone();
}

void RegisterTeleportationTask(TypeRegistry& registry) {
    registry.Register<TeleportationTask>("TeleportationTask", "Corvane.Vontra.Runtime.TeleportationTask")
        .Describe("Completes as soon as it starts.")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(origin, target))
        .Method("Teleport", &TeleportationTask::Teleport);
}

}  // namespace Corvane::Vontra::Runtime
