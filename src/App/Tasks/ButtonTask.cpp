/*
 * Listens to the button from Init until completion. A skip goes through the same OnDone as a
 * press, so the listener comes off in both cases before the base class finishes the task.
 */
#include "App/Tasks/ButtonTask.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"

void ButtonTask::Init() {
    if (button)
        button->onClick.AddListener(this, &ButtonTask::OnDone);
}

void ButtonTask::OnDone() {
    if (button)
        button->onClick.RemoveListener(this, &ButtonTask::OnDone);
    ATaskScenario::OnDone();
}

void RegisterButtonTask(TypeRegistry& registry) {
    registry.Register<ButtonTask>("ButtonTask")
        .Describe("Completes when its UI button is pressed while the task runs.")
        .Base<Corvane::Vontra::Runtime::ATaskScenario>().Fields(VONTRA_FIELDS(button));
}
