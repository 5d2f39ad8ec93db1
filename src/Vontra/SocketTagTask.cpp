#include "Vontra/SocketTagTask.h"

#include "Platform/Core/Node.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRGrabInteractable.h"
#include "Platform/XR/XRInteractionManager.h"
#include "Platform/XR/XRSocketInteractor.h"

namespace Corvane::Vontra::Runtime {

void SocketTagTask::Start() {
    if (snapzone)
        snapzone->selectEntered.AddListener(this, &SocketTagTask::CheckComplete);
}

void SocketTagTask::CheckComplete(SelectEnterEventArgs args) {
    if (label && args.interactableObject.get() == label.get())
        OnDone();
}

void SocketTagTask::OnSkip() { StartRoutine(SkipWhenReady()); }

Routine SocketTagTask::SkipWhenReady() {
    if (!snapzone || !label)
        co_return;
    Ref<XRInteractionManager> manager =
        snapzone->interactionManager ? snapzone->interactionManager : Ref<XRInteractionManager>(&XRInteractionManager::FindOrCreate());
    co_await WaitUntil([this, manager] {
        return manager && label && snapzone && label->GetNode().ActiveInHierarchy() &&
               snapzone->GetNode().ActiveInHierarchy() && manager->IsRegistered(*snapzone) && manager->IsRegistered(*label);
    });
    manager->SelectEnter(*snapzone, *label);
}

void RegisterSocketTagTask(TypeRegistry& registry) {
    registry.Register<SocketTagTask>("SocketTagTask", "Corvane.Vontra.Runtime.SocketTagTask")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(label, snapzone));
}

}  // namespace Corvane::Vontra::Runtime
