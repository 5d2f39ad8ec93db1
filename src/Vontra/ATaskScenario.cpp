/*
 * Drives a task from start to completion and shows its state in the node's name. OnInit opens a
 * run, the derived type's Init does the work, and OnDone closes the run; `playing` links them,
 * since OnDone acts only while it is set. A skip goes through Skip to the derived OnSkip.
 */
#include "Vontra/ATaskScenario.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"

namespace Corvane::Vontra::Runtime {

void ATaskScenario::OnInit() {
    Debug::Log("<color=blue>Task start</color> : " + GetNode().GetName());
    // Set before the event and Init, because either may complete the task at once and OnDone
    // ignores a task that is not playing.
    playing = true;
    _completed = false;
    SetPrefixName("-> ");
    onInitEvent.Invoke();
    Init();
    if (IsDebugSkip())
        Skip();
}

void ATaskScenario::Skip() {
    Debug::Log("<color=orange>Task skip</color> : " + GetNode().GetName());
    OnSkip();
}

void ATaskScenario::OnDone() {
    if (!playing)
        return;
    // The state changes before the event, so listeners see the task as complete and a nested
    // OnDone returns at once.
    _completed = true;
    playing = false;
    SetPrefixName("\xC2\xA4 ");
    onDoneEvent.Invoke();
    Debug::Log("<color=green>Task complete</color> : " + GetNode().GetName());
}

void ATaskScenario::DisableAllSkipInScene() {
    for (ATaskScenario* task : FindObjectsOfType<ATaskScenario>(true))
        task->skip = false;
}

// The `skip` flag counts only in the editor; the forced flag counts everywhere, and
// DisableAllSkipInScene leaves it set.
bool ATaskScenario::IsDebugSkip() const { return (skip && Application::isEditor()) || _skipForcedByScenario; }

const std::string& ATaskScenario::OriginalName() {
    // Cached before the first rename, so prefixes replace each other: "Door" becomes "-> Door",
    // then the done prefix plus "Door".
    if (p_originalGoName.empty())
        p_originalGoName = GetNode().GetName();
    return p_originalGoName;
}

void ATaskScenario::SetPrefixName(const std::string& prefix) { GetNode().SetName(prefix + OriginalName()); }

void RegisterATaskScenario(TypeRegistry& registry) {
    registry.Register<ATaskScenario>("ATaskScenario", "Corvane.Vontra.Runtime.ATaskScenario")
        .Describe("Base of every task: a component on its own node that is started, runs until its goal is reached and then completes, once per start.")
        .Fields(VONTRA_FIELDS(p_originalGoName, taskName, description, skip, displayDescription,
                              onInitEvent, onDoneEvent))
        .Method("OnInit", &ATaskScenario::OnInit)
        .Method("OnDone", &ATaskScenario::OnDone)
        .Method("OnSkip", &ATaskScenario::Skip)
        .Method("SkipByScenario", &ATaskScenario::SkipByScenario)
        .Method("DisableAllSkipInScene", &ATaskScenario::DisableAllSkipInScene)
        .Property("IsComplete", &ATaskScenario::IsComplete)
        .Property("Playing", &ATaskScenario::Playing)
        .Property("Name", &ATaskScenario::Name)
        .Property("Description", &ATaskScenario::Description);
}

}  // namespace Corvane::Vontra::Runtime
