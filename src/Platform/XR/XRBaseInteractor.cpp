/*
 * Mirrors the interactable side for whatever does the selecting: enabling joins a manager,
 * disabling leaves it and so drops what is held. The _selected list is read here but written by
 * the manager, which keeps it in step with the interactable's _selecting.
 */
#include "Platform/XR/XRBaseInteractor.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRBaseInteractable.h"
#include "Platform/XR/XRInteractionManager.h"

XRBaseInteractable* XRBaseInteractor::firstInteractableSelected() const {
    for (const Ref<XRBaseInteractable>& interactable : _selected)
        if (interactable)
            return interactable.get();
    return nullptr;
}

Node& XRBaseInteractor::GetAttachTransform() const { return attachTransform ? *attachTransform : GetNode(); }

// Judges only the interactor's own state; XRInteractionManager::SelectEnter also asks the
// interactable's IsSelectableBy, and both must agree.
bool XRBaseInteractor::CanSelect(const XRBaseInteractable&) const { return IsActiveAndEnabled(); }

XRInteractionManager* XRBaseInteractor::Manager() const { return _registeredWith.get(); }

void XRBaseInteractor::OnEnable() {
    XRInteractionManager& manager = interactionManager ? *interactionManager : XRInteractionManager::FindOrCreate();
    interactionManager = Ref<XRInteractionManager>(&manager);
    _registeredWith = interactionManager;
    manager.RegisterInteractor(*this);
}

void XRBaseInteractor::OnDisable() {
    if (_registeredWith)
        _registeredWith->UnregisterInteractor(*this);
    // Cleared last, so Manager() still answers while the canceled selections raise their exit
    // Events.
    _registeredWith = nullptr;
}

void RegisterXRBaseInteractor(TypeRegistry& registry) {
    registry.Register<XRBaseInteractor>("XRBaseInteractor")
        .Describe("Something that selects interactables: a hand, a socket.")
        .Fields(VONTRA_FIELDS(interactionManager, attachTransform, selectEntered, selectExited))
        .Property("hasSelection", &XRBaseInteractor::hasSelection);
}
