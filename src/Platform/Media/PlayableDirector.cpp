/*
 * Moves a playhead along a timeline and invokes the signals it passes. Each late update adds the
 * frame's time, fires the signals that are due, and at the end of the duration stops, holds or
 * loops. Signals keep their places in the list; a separate index order sorts them by time, and a
 * cursor into it marks the next one to fire.
 */
#include "Platform/Media/PlayableDirector.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"

#include <algorithm>
#include <cmath>
#include <numeric>

void PlayableDirector::Awake() {
    SortSignals();
    if (playOnAwake)
        Play();
}

void PlayableDirector::LateUpdate() { Evaluate(Time::deltaTime()); }

// Only sets the state; a signal at time 0 fires in the next evaluation, not here.
void PlayableDirector::Play() { _state = PlayState::Playing; }

void PlayableDirector::Pause() { _state = PlayState::Paused; }

void PlayableDirector::Stop() {
    _state = PlayState::Paused;
    _time = 0.0;
    _next = 0;
}

void PlayableDirector::SetTime(double seconds) {
    SortSignals();
    _time = std::clamp(seconds, 0.0, static_cast<double>(std::max(duration, 0.0f)));
    _next = 0;
    // Strictly earlier signals are skipped: with signals at 1, 2 and 3, a jump to 2 leaves the one
    // at 2 still to fire.
    while (_next < _order.size() && signals[_order[_next]].time < _time)
        ++_next;
}

void PlayableDirector::SortSignals() {
    if (_order.size() == signals.size())
        return;
    _order.resize(signals.size());
    std::iota(_order.begin(), _order.end(), std::size_t{0});
    // The stable sort keeps signals with equal times in list order.
    std::stable_sort(_order.begin(), _order.end(),
                     [this](std::size_t a, std::size_t b) { return signals[a].time < signals[b].time; });
    _next = 0;
    while (_next < _order.size() && signals[_order[_next]].time < _time)
        ++_next;
}

bool PlayableDirector::FireUpTo(double until) {
    while (_next < _order.size() && signals[_order[_next]].time <= until) {
        // Copied: a listener may change the list of signals.
        Event<> onSignal = signals[_order[_next]].onSignal;
        // The cursor moves before the call, so a listener that stops or seeks has its new cursor
        // kept.
        ++_next;
        onSignal.Invoke();
        // False tells the caller that a listener paused or stopped playback, so the end handling
        // must not run.
        if (_state != PlayState::Playing)
            return false;
    }
    return true;
}

void PlayableDirector::Evaluate(double seconds) {
    if (_state != PlayState::Playing)
        return;
    SortSignals();
    const double end = std::max(duration, 0.0f);
    double target = _time + std::max(seconds, 0.0);
    if (target < end) {
        // Set before firing, so listeners read the new playhead.
        _time = target;
        FireUpTo(_time);
        return;
    }

    // The end is reached in this advance.
    _time = end;
    if (!FireUpTo(end))
        return;
    switch (extrapolationMode) {
    case DirectorWrapMode::None:
        Stop();
        break;
    case DirectorWrapMode::Hold:
        // The state stays Playing with the playhead at the end; later evaluations find no signal
        // left to fire.
        break;
    case DirectorWrapMode::Loop:
        // A zero duration would make fmod return NaN.
        if (end <= 0.0)
            break;
        // The overshoot carries over: with a duration of 10, going from 9.5 by 1 gives 10.5, so
        // the playhead lands on 0.5 and signals up to there fire.
        _time = std::fmod(target - end, end);
        _next = 0;
        FireUpTo(_time);
        break;
    }
}

void RegisterPlayableDirector(TypeRegistry& registry) {
    registry.Register<PlayableDirector>("PlayableDirector")
        .Describe("Plays a timeline laid out in the scene: its duration and its signals, each calling scene operations when the playhead reaches its time.")
        .Fields(VONTRA_FIELDS(duration, playOnAwake, extrapolationMode, signals))
        .Method("Play", &PlayableDirector::Play)
        .Method("Pause", &PlayableDirector::Pause)
        .Method("Stop", &PlayableDirector::Stop)
        .Method("SetTime", &PlayableDirector::SetTime)
        .Property("state", &PlayableDirector::state)
        .Property("time", &PlayableDirector::time);
}
