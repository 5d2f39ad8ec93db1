/*
 * Switches a component on and off and passes its routines to the scene runner. SetEnabled records
 * the flag and leaves the callbacks to Lifecycle, while the routine methods find the runner of the
 * node's scene and use its scheduler. A component without a node is allowed for: it has a fixed
 * name, ignores SetName and can't start routines.
 */
#include "Platform/Core/Component.h"

#include "Platform/Core/Lifecycle.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/SceneRunner.h"
#include "Platform/Core/TreeVersion.h"
#include "Platform/Log/Debug.h"
#include "Platform/Routines/RoutineScheduler.h"
#include "Platform/Serialization/TypeRegistry.h"

Component::~Component() { NoteTreeChanged(); }

const std::string& Component::GetName() const {
    // Static because the method returns a reference, which a plain local string wouldn't outlive.
    static const std::string kDetached = "(detached component)";
    return _node ? _node->GetName() : kDetached;
}

void Component::SetName(std::string name) {
    if (_node)
        _node->SetName(std::move(name));
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // The new flag is kept even when the node isn't live and active or the component isn't awake;
    // only the callbacks are skipped.
    if (!_node || !_node->IsLive() || !_node->ActiveInHierarchy() || !_awoken || _destroyPending)
        return;
    if (enabled && !_onEnabled)
        Lifecycle::EnableComponent(*this);
    else if (!enabled && _onEnabled)
        Lifecycle::DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_node || !_node->ActiveInHierarchy() || _destroyPending) {
        Debug::LogError("Routine couldn't be started because the node '" + GetName() + "' is inactive");
        return {};
    }
    SceneRunner* runner = SceneRunner::Of(*_node);
    if (!runner) {
        Debug::LogError("Routine couldn't be started because no scene is running the node '" + GetName() + "'");
        return {};
    }
    return runner->Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // A component without a node falls back to the current runner, so a routine there can still be
    // stopped.
    if (SceneRunner* runner = _node ? SceneRunner::Of(*_node) : SceneRunner::Current())
        runner->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (SceneRunner* runner = _node ? SceneRunner::Of(*_node) : SceneRunner::Current())
        runner->Routines().StopAll(this);
}

void RegisterComponent(TypeRegistry& registry) {
    registry.Register<Component>("Component")
        .Describe("An object attached to a node and called by the host.")
        .Method("SetEnabled", &Component::SetEnabled)
        .Property("enabled", &Component::enabled)
        .Property("isActiveAndEnabled", &Component::IsActiveAndEnabled);
}
