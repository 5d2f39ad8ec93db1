#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <vector>

class XRBaseInteractable;
class XRBaseInteractor;

/// Keeps the registered interactors and interactables and carries out selections between them:
/// it raises the select and activate Events and keeps both sides' lists of selections. An
/// interactable is selected by one interactor at a time: a new selection first ends the old one
/// (a hand taking an object out of a socket).
class XRInteractionManager : public Component {
public:
    /// The manager an interactor or interactable uses when none is set: the loaded scenes' first,
    /// or a new one on a node of the active scene.
    static XRInteractionManager& FindOrCreate();

    void RegisterInteractor(XRBaseInteractor& interactor);
    void UnregisterInteractor(XRBaseInteractor& interactor);
    void RegisterInteractable(XRBaseInteractable& interactable);
    void UnregisterInteractable(XRBaseInteractable& interactable);
    bool IsRegistered(const XRBaseInteractor& interactor) const;
    bool IsRegistered(const XRBaseInteractable& interactable) const;

    /// Makes `interactor` select `interactable`, as when a learner grabs it or a socket takes it;
    /// false (nothing happens) when either is not registered, or the interactor can't select it.
    bool SelectEnter(XRBaseInteractor& interactor, XRBaseInteractable& interactable);
    /// Ends that selection; false when there was none.
    bool SelectExit(XRBaseInteractor& interactor, XRBaseInteractable& interactable, bool canceled = false);
    /// Raises the interactable's `activated` Event; false when it is not registered.
    bool Activate(XRBaseInteractor& interactor, XRBaseInteractable& interactable);

    const std::vector<Ref<XRBaseInteractable>>& Interactables() const { return _interactables; }

private:
    std::vector<Ref<XRBaseInteractor>> _interactors;
    std::vector<Ref<XRBaseInteractable>> _interactables;
};
