/*
 * Completes a task by checking a distance at each physics step. Init places the optional marker,
 * FixedUpdate watches the distance while the task plays, and Done completes the task and then
 * removes the marker.
 */
#include "Vontra/GoToTargetTask.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"

namespace Corvane::Vontra::Runtime {

void GoToTargetTask::Init() {
    _isInited = true;
    if (indicatorTemplate && target) {
        Node* marker = Instantiate(indicatorTemplate, target.get());
        if (marker) {
            marker->localScale = Vector3(indicatorScale, indicatorScale, indicatorScale);
            _indicator = Ref<Node>(marker);
        }
    }
}

void GoToTargetTask::FixedUpdate() {
    // Without an entity or a target the task keeps playing and no distance is checked.
    if (!playing || !_isInited || !entity || !target)
        return;
    if (Vector3::Distance(entity->GetPosition(), target->GetPosition()) < triggerDistance)
        Done();
}

void GoToTargetTask::Done() {
    OnDone();
    if (_indicator)
        Object::Destroy(_indicator.get());
}

void GoToTargetTask::OnSkip() {
    // Only moves the entity; FixedUpdate then measures a distance of 0, which completes the task
    // when triggerDistance is above 0.
    if (entity && target)
        entity->SetPositionAndRotation(target->GetPosition(), target->GetRotation());
}

void RegisterGoToTargetTask(TypeRegistry& registry) {
    registry.Register<GoToTargetTask>("GoToTargetTask", "Corvane.Vontra.Runtime.GoToTargetTask")
        .Describe("Completes at the first physics step at which `entity` is closer to `target` than `triggerDistance` (strictly).")
        .Base<ATaskScenario>()
        .Fields(VONTRA_FIELDS(entity, target, triggerDistance, indicatorTemplate, indicatorScale));
}

}  // namespace Corvane::Vontra::Runtime
