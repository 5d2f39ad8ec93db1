/*
 * Registers CustomTask with ATaskScenario as its base and adds the one field of its own, the event
 * that a skip invokes.
 */
#include "Vontra/CustomTask.h"

#include "Platform/Serialization/TypeRegistry.h"

namespace Corvane::Vontra::Runtime {

void RegisterCustomTask(TypeRegistry& registry) {
    registry.Register<CustomTask>("CustomTask", "Corvane.Vontra.Runtime.CustomTask")
        .Describe("A task completed from outside: a UI control or another component calls its OnDone.")
        .Base<ATaskScenario>()
        .Field("onSkipEvent", &CustomTask::onSkipEvent);
}

}  // namespace Corvane::Vontra::Runtime
