#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Vontra/ATaskScenario.h"

class Node;

namespace Corvane::Vontra::Runtime {

/// Completes at the first physics step at which `entity` is closer to `target` than
/// `triggerDistance` (strictly). A marker from `indicatorTemplate` stands at the target while the
/// task runs. Skipping puts the entity onto the target; the next physics step completes the task.
class GoToTargetTask : public ATaskScenario {
public:
    void OnSkip() override;

    Ref<Node> entity;
    Ref<Node> target;
    float triggerDistance = 1.0f;
    NodeTemplate indicatorTemplate;
    float indicatorScale = 1.0f;
    Ref<Node> _indicator;
    bool _isInited = false;

protected:
    void Init() override;
    void FixedUpdate() override;

private:
    void Done();
};

}  // namespace Corvane::Vontra::Runtime
