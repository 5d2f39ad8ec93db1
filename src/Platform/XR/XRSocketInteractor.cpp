/*
 * Lets a socket hold one object and pick up loose ones by itself. Start asks the manager for the
 * preset object, if any; Update looks for an unselected grab interactable in reach while the
 * socket is empty, active and past its recycle delay. Both go through SelectEnter, which calls
 * CanSelect back.
 */
#include "Platform/XR/XRSocketInteractor.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"
#include "Platform/XR/XRGrabInteractable.h"
#include "Platform/XR/XRInteractionManager.h"

bool XRSocketInteractor::CanSelect(const XRBaseInteractable& interactable) const {
    if (!XRBaseInteractor::CanSelect(interactable) || !socketActive)
        return false;
    XRBaseInteractable* held = firstInteractableSelected();
    return !held || held == &interactable;
}

void XRSocketInteractor::Start() {
    if (startingSelectedInteractable && Manager())
        Manager()->SelectEnter(*this, *startingSelectedInteractable);
}

void XRSocketInteractor::Update() {
    XRInteractionManager* manager = Manager();
    // With a delay of 1 and an exit at 12.0, a time of 12.5 is too early and 13.0 passes.
    if (!manager || hasSelection() || !socketActive || Time::timeAsDouble() - _lastExitTime < recycleDelayTime)
        return;
    const Vector3 attach = GetAttachTransform().GetPosition();
    const std::vector<Ref<XRBaseInteractable>> candidates = manager->Interactables();
    for (const Ref<XRBaseInteractable>& candidate : candidates) {
        auto* grab = dynamic_cast<XRGrabInteractable*>(candidate.get());
        // List order decides, not nearness: with radius 0.1, an object at 0.09 listed first wins
        // over one at 0.02.
        if (grab && !grab->isSelected() && Vector3::Distance(grab->GetNode().GetPosition(), attach) <= socketRadius) {
            manager->SelectEnter(*this, *grab);
            return;
        }
    }
}

// Starts the recycle delay, without which an object let go within the radius could be taken
// straight back.
void XRSocketInteractor::OnSelectExiting(const SelectExitEventArgs&) { _lastExitTime = Time::timeAsDouble(); }

void RegisterXRSocketInteractor(TypeRegistry& registry) {
    registry.Register<XRSocketInteractor>("XRSocketInteractor")
        .Describe("A place that holds one grab interactable, snapped to its attach point.")
        .Base<XRBaseInteractor>()
        .Fields(VONTRA_FIELDS(startingSelectedInteractable, socketActive, socketRadius, recycleDelayTime));
}
