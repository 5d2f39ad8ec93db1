/*
 * Switches the clickable on and listens for its click in Init, then undoes both in OnDone, which a
 * click and a skip both reach. With no object set, Init does nothing and a skip still completes
 * the task.
 */
#include "App/Tasks/TaskClic.h"

#include "App/AR/ClickableObject.h"
#include "Platform/Serialization/TypeRegistry.h"

void TaskClic::Init() {
    if (!gameobjectToClic)
        return;
    gameobjectToClic->SetEnabled(true);
    gameobjectToClic->OnClickEvent.AddListener(this, &TaskClic::OnDone);
}

void TaskClic::OnDone() {
    if (gameobjectToClic) {
        gameobjectToClic->SetEnabled(false);
        gameobjectToClic->OnClickEvent.RemoveListener(this, &TaskClic::OnDone);
    }
    ATaskScenario::OnDone();
}

void RegisterTaskClic(TypeRegistry& registry) {
    registry.Register<TaskClic>("TaskClic")
        .Describe("Completes when the learner touches its object: the object's clickable is enabled at start and disabled at completion, so the object reacts only while the task runs.")
        .Base<Corvane::Vontra::Runtime::ATaskScenario>().Fields(VONTRA_FIELDS(gameobjectToClic));
}
