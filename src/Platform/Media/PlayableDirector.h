#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/EnumNames.h"
#include "Platform/Serialization/ValueCodec.h"

#include <cstddef>
#include <vector>

/// A timeline's two play states.
enum class PlayState { Paused = 0, Playing = 1 };
VONTRA_ENUM_NAMES(PlayState, Paused, Playing)

/// What a timeline does when its time reaches its duration.
enum class DirectorWrapMode {
    /// Stops: paused, back at time 0.
    None,
    /// Keeps playing at its last time; no signal fires again.
    Hold,
    /// Goes on from time 0; the signals fire again on every pass.
    Loop,
};
VONTRA_ENUM_NAMES(DirectorWrapMode, None, Hold, Loop)

/// A point of a timeline at which operations of the scene are called.
struct TimelineSignal {
    float time = 0.0f;
    Event<> onSignal;
};
VONTRA_SCENE_RECORD(TimelineSignal, time, onSignal)

/// Plays a timeline laid out in the scene: its duration and its signals, each calling scene
/// operations when the playhead reaches its time. The playhead advances by the frame duration
/// at LateUpdate, after every Update, so what a signal changes (a pause, say) is seen by
/// Update in the next frame. Signals fire in order of time (ties in list order); a signal that
/// pauses or stops the timeline ends that frame's firing, and the ones it passed over fire when
/// it plays on.
class PlayableDirector : public Component {
public:
    /// Plays on from the current time.
    void Play();
    /// Stops advancing; the time stays.
    void Pause();
    /// Paused at time 0; every signal will fire again.
    void Stop();
    /// Moves the playhead; signals before `seconds` are taken as passed, the ones at it fire
    /// with the next advance.
    void SetTime(double seconds);

    PlayState state() const { return _state; }
    double time() const { return _time; }

    /// Advances the playhead by `seconds` of play and fires the signals reached; nothing while
    /// paused. The host does this at LateUpdate.
    void Evaluate(double seconds);

    float duration = 0.0f;
    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    std::vector<TimelineSignal> signals;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    /// The signals' indices in order of time, rebuilt when the list changed size.
    void SortSignals();
    /// Fires, in order, the signals due up to `until`; false when one paused the timeline.
    bool FireUpTo(double until);

    PlayState _state = PlayState::Paused;
    double _time = 0.0;
    std::vector<std::size_t> _order;
    std::size_t _next = 0;  // position in _order of the next signal to fire
};
