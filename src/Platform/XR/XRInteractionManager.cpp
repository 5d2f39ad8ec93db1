/*
 * Keeps both sides of a selection in step: the interactor's _selected and the interactable's
 * _selecting are changed together in SelectEnter and SelectExit. Both methods check their
 * conditions, update the lists, call the protected hooks and then raise the Events, so hooks and
 * handlers see the new state. Both sides must be registered before SelectEnter works, and
 * unregistering one ends its selections as canceled.
 */
#include "Platform/XR/XRInteractionManager.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRBaseInteractable.h"
#include "Platform/XR/XRBaseInteractor.h"

#include <algorithm>

namespace {

template <typename T>
bool Contains(const std::vector<Ref<T>>& list, const T& item) {
    return std::any_of(list.begin(), list.end(), [&item](const Ref<T>& entry) { return entry.get() == &item; });
}

// Also drops entries whose Ref is empty, so a removal tidies the list as well.
template <typename T>
void Erase(std::vector<Ref<T>>& list, const T& item) {
    std::erase_if(list, [&item](const Ref<T>& entry) { return !entry || entry.get() == &item; });
}

}  // namespace

XRInteractionManager& XRInteractionManager::FindOrCreate() {
    if (XRInteractionManager* found = FindObjectOfType<XRInteractionManager>())
        return *found;
    return *Node::Create("XR Interaction Manager")->AddComponent<XRInteractionManager>();
}

void XRInteractionManager::RegisterInteractor(XRBaseInteractor& interactor) {
    if (!Contains(_interactors, interactor))
        _interactors.emplace_back(&interactor);
}

void XRInteractionManager::UnregisterInteractor(XRBaseInteractor& interactor) {
    // A copy, because SelectExit erases from interactor._selected while this loop runs.
    std::vector<Ref<XRBaseInteractable>> held = interactor._selected;
    for (const Ref<XRBaseInteractable>& interactable : held)
        if (interactable)
            SelectExit(interactor, *interactable, true);
    Erase(_interactors, interactor);
}

void XRInteractionManager::RegisterInteractable(XRBaseInteractable& interactable) {
    if (!Contains(_interactables, interactable))
        _interactables.emplace_back(&interactable);
}

void XRInteractionManager::UnregisterInteractable(XRBaseInteractable& interactable) {
    // Copied for the same reason: SelectExit shortens _selecting during the loop.
    std::vector<Ref<XRBaseInteractor>> holders = interactable._selecting;
    for (const Ref<XRBaseInteractor>& interactor : holders)
        if (interactor)
            SelectExit(*interactor, interactable, true);
    Erase(_interactables, interactable);
}

bool XRInteractionManager::IsRegistered(const XRBaseInteractor& interactor) const {
    return Contains(_interactors, interactor);
}

bool XRInteractionManager::IsRegistered(const XRBaseInteractable& interactable) const {
    return Contains(_interactables, interactable);
}

bool XRInteractionManager::SelectEnter(XRBaseInteractor& interactor, XRBaseInteractable& interactable) {
    if (!IsRegistered(interactor) || !IsRegistered(interactable) || Contains(interactor._selected, interactable))
        return false;
    // Asked before anyone lets go, so a refused request leaves the present holder undisturbed.
    if (!interactor.CanSelect(interactable) || !interactable.IsSelectableBy(interactor))
        return false;
    // One holder at a time: whoever holds it lets go first.
    std::vector<Ref<XRBaseInteractor>> holders = interactable._selecting;
    for (const Ref<XRBaseInteractor>& holder : holders)
        if (holder)
            SelectExit(*holder, interactable);
    Ref<XRBaseInteractor> interactorRef(&interactor);
    Ref<XRBaseInteractable> interactableRef(&interactable);
    if (!interactorRef || !interactableRef)
        return false;
    // Taken before the push, after which the list is never empty. In a handover from socket to
    // hand the socket has normally been removed by now, so the list is empty and
    // firstSelectEntered is raised again.
    const bool first = interactable._selecting.empty();
    SelectEnterEventArgs args{interactorRef, interactableRef, Ref<XRInteractionManager>(this)};
    interactor._selected.push_back(interactableRef);
    interactable._selecting.push_back(interactorRef);
    interactor.OnSelectEntering(args);
    interactable.OnSelectEntering(args);
    interactor.selectEntered.Invoke(args);
    // A handler of the Event before may have destroyed the interactable, so the Ref is tested
    // again here and before selectEntered.
    if (first && interactableRef)
        interactable.firstSelectEntered.Invoke(args);
    if (interactableRef)
        interactable.selectEntered.Invoke(args);
    return true;
}

bool XRInteractionManager::SelectExit(XRBaseInteractor& interactor, XRBaseInteractable& interactable, bool canceled) {
    // Registration is not checked, only the selection itself; a second call for the same pair
    // finds nothing and returns false without raising Events.
    if (!Contains(interactor._selected, interactable))
        return false;
    Erase(interactor._selected, interactable);
    Erase(interactable._selecting, interactor);
    SelectExitEventArgs args{Ref<XRBaseInteractor>(&interactor), Ref<XRBaseInteractable>(&interactable),
                             Ref<XRInteractionManager>(this), canceled};
    // The hooks run after both erasures, so the interactable's firstInteractorSelecting() no
    // longer returns the one letting go.
    interactor.OnSelectExiting(args);
    interactable.OnSelectExiting(args);
    Ref<XRBaseInteractable> interactableRef(&interactable);
    interactor.selectExited.Invoke(args);
    if (interactableRef)
        interactable.selectExited.Invoke(args);
    return true;
}

// Needs no selection, and the interactor's registration is not checked, so an object that nobody
// holds can be activated too.
bool XRInteractionManager::Activate(XRBaseInteractor& interactor, XRBaseInteractable& interactable) {
    if (!IsRegistered(interactable))
        return false;
    interactable.activated.Invoke(ActivateEventArgs{Ref<XRBaseInteractor>(&interactor), Ref<XRBaseInteractable>(&interactable)});
    return true;
}

void RegisterXRInteractionManager(TypeRegistry& registry) {
    registry.Register<XRInteractionManager>("XRInteractionManager")
        .Describe("Keeps the registered interactors and interactables and carries out selections between them: it raises the select and activate Events and keeps both sides' lists of selections.");
}
