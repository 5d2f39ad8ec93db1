/*
 * Makes a held object follow its holder and suspends its physics meanwhile. The entering hook,
 * called by the manager, saves the body's kinematic flag and snaps the object to the attach point,
 * Update repeats the snap, and the exiting hook restores the flag.
 */
#include "Platform/XR/XRGrabInteractable.h"

#include "Platform/Core/Node.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRBaseInteractor.h"

#include <algorithm>

bool XRGrabInteractable::IsSelectableBy(const XRBaseInteractor& interactor) const {
    if (!XRBaseInteractable::IsSelectableBy(interactor))
        return false;
    if (!interactor.NeedsColliders())
        return true;
    return std::any_of(colliders.begin(), colliders.end(),
                       [](const Ref<Collider>& collider) { return collider && collider->IsActiveAndEnabled(); });
}

void XRGrabInteractable::Awake() {
    // Colliders set beforehand are kept; the search runs only for an empty list.
    if (colliders.empty())
        for (Collider* collider : GetNode().GetComponentsInChildren<Collider>(true))
            colliders.emplace_back(collider);
}

void XRGrabInteractable::Update() { FollowHolder(); }

void XRGrabInteractable::FollowHolder() {
    if (XRBaseInteractor* holder = firstInteractorSelecting()) {
        const Node& attach = holder->GetAttachTransform();
        GetNode().SetPositionAndRotation(attach.GetPosition(), attach.GetRotation());
    }
}

void XRGrabInteractable::OnSelectEntering(const SelectEnterEventArgs&) {
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        // Must be read before the next line overwrites it. On a handover the old holder's exit has
        // already restored the flag, so a body that began as false is saved as false again.
        _wasKinematic = body->isKinematic;
        body->isKinematic = true;
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    // Works here because the manager lists the holder before calling this hook, so the select
    // Events find the object already in place.
    FollowHolder();
}

void XRGrabInteractable::OnSelectExiting(const SelectExitEventArgs&) {
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->isKinematic = _wasKinematic;
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
}

void RegisterXRGrabInteractable(TypeRegistry& registry) {
    registry.Register<XRGrabInteractable>("XRGrabInteractable")
        .Describe("An object the learner can pick up.")
        .Base<XRBaseInteractable>().Fields(VONTRA_FIELDS(colliders));
}
