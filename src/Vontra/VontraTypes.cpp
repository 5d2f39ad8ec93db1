/*
 * Fills the type registry with the platform's types, the logger components and the task types,
 * once per process. A static flag turns later calls into no-ops. Platform types go in first, then
 * the logger components, then the task types with ATaskScenario at their head. A new scene type
 * needs both a declaration and a call here.
 */
#include "Vontra/VontraTypes.h"

#include "Platform/Host/PlatformTypes.h"
#include "Platform/Serialization/TypeRegistry.h"

// The library's scene types, each registered next to its definition.
void RegisterALoggerToggler(TypeRegistry& registry);
void RegisterALoggerInspector(TypeRegistry& registry);

namespace Corvane::Vontra::Runtime {
// These must stay inside the namespace: RegisterUnSnapTask is defined in it, and a global
// declaration would name a different function and fail to link.
void RegisterATaskScenario(TypeRegistry& registry);
void RegisterCustomTask(TypeRegistry& registry);
void RegisterGroupTasks(TypeRegistry& registry);
void RegisterScenario(TypeRegistry& registry);
void RegisterSelectTask(TypeRegistry& registry);
void RegisterSocketTask(TypeRegistry& registry);
void RegisterSocketTagTask(TypeRegistry& registry);
void RegisterUnSnapTask(TypeRegistry& registry);
void RegisterGoToTargetTask(TypeRegistry& registry);
void RegisterTeleportationTask(TypeRegistry& registry);
void RegisterTaskRigidBodyIdleZone(TypeRegistry& registry);
}  // namespace Corvane::Vontra::Runtime

void RegisterVontraTypes() {
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so a nested call returns at once.
    registered = true;
    RegisterPlatformTypes();
    TypeRegistry& registry = TypeRegistry::Instance();
    RegisterALoggerToggler(registry);
    RegisterALoggerInspector(registry);
    using namespace Corvane::Vontra::Runtime;
    // Registered ahead of UnSnapTask, which names ATaskScenario as its base.
    RegisterATaskScenario(registry);
    RegisterCustomTask(registry);
    RegisterGroupTasks(registry);
    RegisterScenario(registry);
    RegisterSelectTask(registry);
    RegisterSocketTask(registry);
    RegisterSocketTagTask(registry);
    RegisterUnSnapTask(registry);
    RegisterGoToTargetTask(registry);
    RegisterTeleportationTask(registry);
    RegisterTaskRigidBodyIdleZone(registry);
}
