#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"

#include <string>

namespace Corvane::Vontra::Runtime {

/// Base of every task: a component on its own node that is started, runs until its goal is
/// reached and then completes, once per start. While running its node is named "-> " + its base
/// name, once completed "¤ " + its base name.
class ATaskScenario : public Component {
public:
    /// Starts the task: logs the start, marks it running, renames the node, invokes
    /// onInitEvent, runs the type's own start work, then skips it when IsDebugSkip holds.
    void OnInit();
    /// Completes a running task: marks it complete, renames the node, invokes onDoneEvent, then
    /// logs the completion. Without effect on a task that is not running.
    virtual void OnDone();
    /// Skips the task: puts the scene into the state the task would produce and completes it.
    virtual void OnSkip() = 0;
    /// Logs the skip ("Task skip : " and the node's name) and calls OnSkip; the task runners
    /// and the registered "OnSkip" operation skip through it.
    void Skip();

    /// Makes every later start skip the task, in any mode.
    void SkipByScenario() { _skipForcedByScenario = true; }
    /// Clears `skip` on every task of the loaded scenes, inactive nodes included.
    void DisableAllSkipInScene();

    Event<>& OnInitEvent() { return onInitEvent; }
    Event<>& OnDoneEvent() { return onDoneEvent; }
    const std::string& Name() const { return taskName; }
    const std::string& Description() const { return description; }
    bool IsComplete() const { return _completed; }
    bool Playing() const { return playing; }

    std::string p_originalGoName;
    std::string taskName;
    std::string description;
    bool skip = false;
    bool displayDescription = true;
    bool playing = false;
    Event<> onInitEvent;
    Event<> onDoneEvent;

protected:
    /// The task type's own start work; may complete the task at once.
    virtual void Init() = 0;
    /// (`skip` and editor mode) or SkipByScenario.
    bool IsDebugSkip() const;

    bool _skipForcedByScenario = false;
    bool _completed = false;

private:
    /// The node's base name, taken from the node the first time it is needed.
    const std::string& OriginalName();
    void SetPrefixName(const std::string& prefix);
};

}  // namespace Corvane::Vontra::Runtime
