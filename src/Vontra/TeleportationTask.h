#pragma once

#include "Platform/Core/Ref.h"
#include "Vontra/ATaskScenario.h"

class Node;
class TeleportationProvider;

namespace Corvane::Vontra::Runtime {

/// Completes as soon as it starts. `Teleport` (bound in the scene, typically to the task's start
/// event) and skipping ask the teleportation provider under `origin` to move the learner to
/// `target`.
class TeleportationTask : public ATaskScenario {
public:
    void OnSkip() override;
    void Teleport();

    Ref<Node> origin;
    Ref<Node> target;

protected:
    void Init() override { OnDone(); }

private:
    TeleportationProvider* Provider() const;
};

}  // namespace Corvane::Vontra::Runtime
