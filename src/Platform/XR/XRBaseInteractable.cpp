/*
 * Ties an interactable's registration to the time it is enabled: OnEnable picks a manager and
 * registers, OnDisable unregisters, which cancels its selections. The manager, as a friend, fills
 * and empties _selecting; the code here only reads it.
 */
#include "Platform/XR/XRBaseInteractable.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRBaseInteractor.h"
#include "Platform/XR/XRInteractionManager.h"

// New holders are appended, so the first non-empty entry is the oldest.
XRBaseInteractor* XRBaseInteractable::firstInteractorSelecting() const {
    for (const Ref<XRBaseInteractor>& interactor : _selecting)
        if (interactor)
            return interactor.get();
    return nullptr;
}

XRInteractionManager* XRBaseInteractable::Manager() const { return _registeredWith.get(); }

bool XRBaseInteractable::IsSelectableBy(const XRBaseInteractor&) const { return IsActiveAndEnabled(); }

void XRBaseInteractable::OnEnable() {
    XRInteractionManager& manager = interactionManager ? *interactionManager : XRInteractionManager::FindOrCreate();
    interactionManager = Ref<XRInteractionManager>(&manager);
    // Kept apart from the public interactionManager, so OnDisable leaves the manager it joined
    // even if that field was changed meanwhile.
    _registeredWith = interactionManager;
    manager.RegisterInteractable(*this);
}

void XRBaseInteractable::OnDisable() {
    if (_registeredWith)
        _registeredWith->UnregisterInteractable(*this);
    _registeredWith = nullptr;
}

void RegisterXRBaseInteractable(TypeRegistry& registry) {
    registry.Register<XRBaseInteractable>("XRBaseInteractable")
        .Describe("Something the learner can interact with.")
        .Fields(VONTRA_FIELDS(interactionManager, firstSelectEntered, selectEntered, selectExited, activated))
        .Property("isSelected", &XRBaseInteractable::isSelected);
}
