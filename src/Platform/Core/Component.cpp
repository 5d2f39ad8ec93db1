#include "Platform/Core/Component.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/Debug.h"

Component::~Component() = default;

const std::string& Component::GetName() const {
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
    if (!_node || !_node->IsLive() || !_node->ActiveInHierarchy() || !_awoken || _destroyPending)
        return;
    if (enabled && !_onEnabled)
        Host::Current().EnableComponent(*this);
    else if (!enabled && _onEnabled)
        Host::Current().DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_node || !_node->ActiveInHierarchy() || _destroyPending) {
        Debug::LogError("Routine couldn't be started because the node '" + GetName() + "' is inactive");
        return {};
    }
    return Host::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (Host* host = Host::TryCurrent())
        host->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Host* host = Host::TryCurrent())
        host->Routines().StopAll(this);
}
