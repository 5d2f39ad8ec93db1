#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>
#include <vector>

/// A call an animation makes at a moment of its state: the operation named `functionName` on
/// every component of the animator's node that has it.
struct AnimationEventData {
    float time = 0.0f;  // seconds from the start of the state
    std::string functionName;
};
VONTRA_SCENE_RECORD(AnimationEventData, time, functionName)

/// One state of an animator: its name, its length in seconds, whether it loops, and its calls.
struct AnimatorStateData {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationEventData> events;
};
VONTRA_SCENE_RECORD(AnimatorStateData, name, length, loop, events)

/// What the animator plays now on a layer.
struct AnimatorStateInfo {
    std::string name;
    float length = 0.0f;
    /// Time in the state as a share of its length (above 1 once a state that does not loop ended).
    float normalizedTime = 0.0f;
    bool IsName(const std::string& stateName) const { return stateName == name; }
};

/// Plays named states of the scene's data, one at a time on its one layer: `Play` starts a state
/// from its beginning, and the frames' game time runs it (times `speed`). Each call of the state
/// is made once in the frame its moment is reached (again at each loop), a call at the state's end
/// in the frame the state ends; a state that does not loop then stays at its end.
class Animator : public Component {
public:
    /// Starts the named state from its beginning; an unknown name is logged and changes nothing.
    void Play(const std::string& stateName);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    bool HasState(const std::string& stateName) const { return Find(stateName) != nullptr; }
    /// Runs the current state by `deltaSeconds` now (the host does this every frame).
    void Advance(float deltaSeconds);

    std::vector<AnimatorStateData> states;
    /// The state played from the start; none when empty.
    std::string defaultState;
    float speed = 1.0f;

protected:
    void Start() override;
    void Update() override;

private:
    const AnimatorStateData* Find(const std::string& stateName) const;
    void Fire(const AnimationEventData& event);

    std::string _current;
    float _time = 0.0f;
    bool _playing = false;
};
