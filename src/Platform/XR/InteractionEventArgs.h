#pragma once

#include "Platform/Core/Ref.h"

class XRBaseInteractable;
class XRBaseInteractor;
class XRInteractionManager;

/// An interactor began selecting an interactable (a hand grabbed it, a socket took it).
struct SelectEnterEventArgs {
    Ref<XRBaseInteractor> interactorObject;
    Ref<XRBaseInteractable> interactableObject;
    Ref<XRInteractionManager> manager;
};

/// An interactor stopped selecting an interactable; `isCanceled` when the selection ended because
/// one of them was disabled or destroyed rather than released.
struct SelectExitEventArgs {
    Ref<XRBaseInteractor> interactorObject;
    Ref<XRBaseInteractable> interactableObject;
    Ref<XRInteractionManager> manager;
    bool isCanceled = false;
};

/// An interactor activated an interactable (pressed a trigger on it, tapped it).
struct ActivateEventArgs {
    Ref<XRBaseInteractor> interactorObject;
    Ref<XRBaseInteractable> interactableObject;
};
