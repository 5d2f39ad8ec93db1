/*
 * Registers the task completed from outside, adding its skip event to the registration of its base
 * type.
 */
#include "Vontra/CustomTask.h"

#include "Platform/Serialization/TypeRegistry.h"

namespace Corvane::Vontra::Runtime {

void RegisterCustomTask(TypeRegistry& registry) {
    registry.Register<CustomTask>("CustomTask", "Corvane.Vontra.Runtime.CustomTask")
        .Base<ATaskScenario>()
        .Field("onSkipEvent", &CustomTask::onSkipEvent);
}

}  // namespace Corvane::Vontra::Runtime
