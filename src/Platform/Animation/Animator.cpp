/*
 * Runs one named state at a time and calls component operations as its event times pass. The
 * host's frame reaches Update, which scales game time by speed and hands it to Advance. Advance
 * moves `_time`, gathers the events that fell due and gives them to Fire, while Play resets the
 * position and fires the events at the start itself. Until Play has found a state, Advance does
 * nothing.
 */
#include "Platform/Animation/Animator.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Operations.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"

#include <algorithm>
#include <vector>

// The first of several states with the same name wins. The pointer leads into `states`, so it
// holds only until that vector changes.
const AnimatorStateData* Animator::Find(const std::string& stateName) const {
    for (const AnimatorStateData& state : states)
        if (state.name == stateName)
            return &state;
    return nullptr;
}

void Animator::Play(const std::string& stateName) {
    const AnimatorStateData* state = Find(stateName);
    if (!state) {
        Debug::LogWarning("Animator on " + GetNode().GetName() + " has no state \"" + stateName + "\"", this);
        return;
    }
    // The position is set before any event fires, so an event that plays another state has the
    // last word.
    _current = state->name;
    _time = 0.0f;
    _playing = true;
    // Calls at the very start are made as the state starts.
    for (const AnimationEventData& event : state->events)
        if (event.time <= 0.0f)
            Fire(event);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    const AnimatorStateData* state = Find(_current);
    if (!state)
        return info;
    info.name = state->name;
    info.length = state->length;
    // 0.5 s into a state of 2 s gives 0.25; a state without length counts as finished.
    info.normalizedTime = state->length > 0.0f ? _time / state->length : 1.0f;
    return info;
}

// A state played before Start is kept; the default only fills the gap.
void Animator::Start() {
    if (_current.empty() && !defaultState.empty())
        Play(defaultState);
}

// With speed 0 or below, Advance returns at once, so the state holds still.
void Animator::Update() { Advance(static_cast<float>(Time::deltaTime()) * speed); }

void Animator::Advance(float deltaSeconds) {
    if (!_playing || deltaSeconds <= 0.0f)
        return;
    // A copy, as an event fired below may change `_current`.
    const std::string playing = _current;
    const AnimatorStateData* state = Find(playing);
    if (!state)
        return;
    const float length = std::max(state->length, 0.0f);
    // Events are copied out first and fired after `_time` is stored, so what they change is not
    // overwritten.
    std::vector<AnimationEventData> due;
    auto collect = [&](float from, float to) {
        // The start is excluded and the end included, so an event on a frame's edge is taken once.
        for (const AnimationEventData& event : state->events)
            if (event.time > from && event.time <= to)
                due.push_back(event);
    };
    float to = _time + deltaSeconds;
    // A loop without length would never leave the lap loop below, so it ends like a state that
    // does not loop.
    if (!state->loop || length <= 0.0f) {
        collect(_time, std::min(to, length));
        _time = std::min(to, length);
        _playing = _time < length;
    } else {
        // Lap by lap: the calls up to the end, then those at the start of the next lap.
        float from = _time;
        // With length 1, time 0.8 and a step of 1.5, `to` is 2.3: two laps end and 0.3 remains.
        while (to >= length) {
            collect(from, length);
            for (const AnimationEventData& event : state->events)
                if (event.time <= 0.0f)
                    due.push_back(event);
            to -= length;
            from = 0.0f;
        }
        collect(from, to);
        _time = to;
    }
    for (const AnimationEventData& event : due) {
        if (_current != playing)
            break;  // a call played another state
        Fire(event);
    }
}

void Animator::Fire(const AnimationEventData& event) {
    // Every component of the node that has the operation; by index, as a call may add components.
    for (std::size_t i = 0; i < GetNode().Components().size(); ++i) {
        Component* component = GetNode().Components()[i].get();
        const TypeInfo* type = TypeRegistry::Instance().FindFor(*component);
        // The animator skips itself; the operation is looked up and invoked without arguments.
        if (component != this && type && type->FindMethod(event.functionName, 0))
            InvokeOperation(*component, event.functionName, {});
    }
}

void RegisterAnimator(TypeRegistry& registry) {
    registry.Register<Animator>("Animator")
        .Describe("Plays named states of the scene's data, one at a time on its one layer: `Play` starts a state from its beginning, and the frames' game time runs it (times `speed`).")
        .Fields(VONTRA_FIELDS(states, defaultState, speed))
        .Method("Play", &Animator::Play);
}
