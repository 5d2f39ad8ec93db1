#pragma once

#include "Platform/Core/Ref.h"
#include "Vontra/ATaskScenario.h"

class Rigidbody;

namespace Corvane::Vontra::Runtime {

/// On a node with a trigger volume (the zone): completes at the first physics step at which
/// `targetRigidbody` is inside the zone with a squared speed below `threshold` and an angular
/// speed below 0.1 rad/s. Skipping puts the body at the zone's position.
class TaskRigidBodyIdleZone : public ATaskScenario {
public:
    void OnSkip() override;

    Ref<Rigidbody> targetRigidbody;
    float threshold = 0.001f;

protected:
    void Init() override {}
    void OnTriggerStay(Collider& other) override;
};

}  // namespace Corvane::Vontra::Runtime
