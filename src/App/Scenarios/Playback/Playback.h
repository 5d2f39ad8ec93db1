#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Media/PlayableDirector.h"

#include <vector>

class ARSelectionInteractable;

/// Lets the learner select AR objects only while a timeline is paused. The timeline pauses
/// itself (a signal calls `PauseScene`) where the learner must act, and `Next` plays it on.
/// Every AR selection interactable of the loaded scenes, inactive ones included, is collected on
/// the first frame and enabled; from then on they are disabled while the timeline plays and
/// enabled while it is paused, each change acted on once, in the frame in which it is seen.
/// F1 plays the timeline.
class Playback : public Component {
public:
    /// Pauses the timeline.
    void PauseScene();
    /// Plays the timeline on.
    void Next();

    Ref<PlayableDirector> _playDirector;
    std::vector<Ref<ARSelectionInteractable>> _interactableList;
    /// The timeline's state seen at the last frame.
    PlayState lastState = PlayState::Paused;

protected:
    void Start() override;
    void Update() override;

private:
    void EnableInteractions();
    void DisableInteractions();
    void SetInteractionsEnabled(bool enabled);
};
