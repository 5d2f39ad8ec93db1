/*
 * Waits for one interaction with objectToSelect. Start subscribes to the event chosen by mode,
 * Init enables the object for the run, and both event handlers lead to Done, which completes the
 * task.
 */
#include "Vontra/SelectTask.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRSimpleInteractable.h"

namespace Corvane::Vontra::Runtime {

void SelectTask::Start() {
    if (!objectToSelect)
        return;
    // The mode is read just this once, so changing it later does not move the listener.
    if (mode == InteractionMode::Selected)
        objectToSelect->selectEntered.AddListener(this, &SelectTask::OnSelected);
    else
        objectToSelect->activated.AddListener(this, &SelectTask::OnActivated);
}

void SelectTask::Init() {
    if (autoEnable && objectToSelect)
        objectToSelect->SetEnabled(true);
}

void SelectTask::Done() {
    // The listener outlives the run, so an event can arrive while the task is not playing and must
    // not complete it.
    if (!playing)
        return;
    OnDone();
    if (autoEnable && objectToSelect)
        objectToSelect->SetEnabled(false);
}

void SelectTask::OnSelected(SelectEnterEventArgs) { Done(); }

void SelectTask::OnActivated(ActivateEventArgs) { Done(); }

void RegisterSelectTask(TypeRegistry& registry) {
    registry.Register<SelectTask>("SelectTask", "Corvane.Vontra.Runtime.SelectTask")
        .Describe("Completes when an object is selected or activated.")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(objectToSelect, mode, autoEnable));
}

}  // namespace Corvane::Vontra::Runtime
