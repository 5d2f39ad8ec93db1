/*
 * Completes when one particular object lands in one particular socket. Start hooks CheckComplete
 * to the socket's select event, which compares the arriving object with label. A skip does not
 * complete the task directly: its routine makes the interaction manager perform the selection, and
 * completion then follows through the same event.
 */
#include "Vontra/SocketTagTask.h"

#include "Platform/Core/Node.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRGrabInteractable.h"
#include "Platform/XR/XRInteractionManager.h"
#include "Platform/XR/XRSocketInteractor.h"

#include <functional>

namespace Corvane::Vontra::Runtime {

void SocketTagTask::Start() {
    if (snapzone)
        snapzone->selectEntered.AddListener(this, &SocketTagTask::CheckComplete);
}

void SocketTagTask::CheckComplete(SelectEnterEventArgs args) {
    // The test compares identity, not a name or tag; without a label nothing matches.
    if (label && args.interactableObject.get() == label.get())
        OnDone();
}

void SocketTagTask::OnSkip() { StartRoutine(SkipWhenReady()); }

Routine SocketTagTask::SkipWhenReady() {
    if (!snapzone || !label)
        co_return;
    // Named locals rather than temporaries inside the awaited expression: the routine's frame
    // keeps them, each destroyed once.
    XRInteractionManager* own = snapzone->interactionManager.get();
    // A socket without a manager of its own falls back to the shared one.
    Ref<XRInteractionManager> manager(own ? own : &XRInteractionManager::FindOrCreate());
    // Label and socket are read afresh through this at each check, and their null tests come
    // first, so both can be dereferenced once the wait ends.
    std::function<bool()> ready = [this, manager] {
        return manager && label && snapzone && label->GetNode().ActiveInHierarchy() &&
               snapzone->GetNode().ActiveInHierarchy() && manager->IsRegistered(*snapzone) && manager->IsRegistered(*label);
    };
    WaitUntil untilReady(ready);
    co_await untilReady;
    manager->SelectEnter(*snapzone, *label);
}

void RegisterSocketTagTask(TypeRegistry& registry) {
    registry.Register<SocketTagTask>("SocketTagTask", "Corvane.Vontra.Runtime.SocketTagTask")
        .Describe("Completes when its one labelled object enters its socket; any other object entering is ignored.")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(label, snapzone));
}

}  // namespace Corvane::Vontra::Runtime
