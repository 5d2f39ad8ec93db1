/*
 * Ties the selection of AR objects to the state of a timeline by polling it. `PauseScene`, `Next`
 * and F1 only command the director; `Update` compares its state with `lastState` and switches the
 * collected interactables when the two differ. A pause or play made elsewhere is therefore noticed
 * too.
 */
#include "App/Scenarios/Playback/Playback.h"

#include "Platform/Core/Find.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/ARSelectionInteractable.h"

void Playback::Start() {
    _interactableList.clear();
    // Collected once: an interactable created later is not in the list and is never switched from
    // here.
    for (ARSelectionInteractable* interactable : FindObjectsOfType<ARSelectionInteractable>(true))
        _interactableList.emplace_back(interactable);
    // Matches the default `lastState` of `Paused`: a timeline still paused at the first `Update`
    // needs no switch, while one already playing counts as a change and disables the objects.
    EnableInteractions();
}

void Playback::Update() {
    if (Keyboard* keyboard = Keyboard::current(); keyboard && keyboard->WasPressedThisFrame(Key::F1) && _playDirector)
        _playDirector->Play();
    if (!_playDirector)
        return;
    const PlayState state = _playDirector->state();
    if (state == lastState)
        return;
    // Any state other than `Paused` counts as playing.
    if (state == PlayState::Paused) {
        Debug::Log("Timeline paused", this);
        EnableInteractions();
    } else {
        Debug::Log("Timeline played", this);
        DisableInteractions();
    }
    lastState = state;
}

void Playback::PauseScene() {
    if (_playDirector)
        _playDirector->Pause();
}

void Playback::Next() {
    if (_playDirector)
        _playDirector->Play();
}

void Playback::EnableInteractions() {
    Debug::Log("====> EnableInteractions", this);
    SetInteractionsEnabled(true);
}

void Playback::DisableInteractions() {
    Debug::Log("====> DisableInteractions", this);
    SetInteractionsEnabled(false);
}

void Playback::SetInteractionsEnabled(bool enabled) {
    // The references are checked each time, since an interactable may have been destroyed after it
    // was collected.
    for (const Ref<ARSelectionInteractable>& interactable : _interactableList)
        if (interactable)
            interactable->SetEnabled(enabled);
}

void RegisterPlayback(TypeRegistry& registry) {
    registry.Register<Playback>("Playback")
        .Describe("Lets the learner select AR objects only while a timeline is paused.")
        .Fields(VONTRA_FIELDS(_playDirector, lastState))
        .Method("PauseScene", &Playback::PauseScene)
        .Method("Next", &Playback::Next);
}
