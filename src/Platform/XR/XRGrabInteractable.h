#pragma once

#include "Platform/XR/XRBaseInteractable.h"

#include <vector>

class Collider;

/// An object the learner can pick up. While selected it follows its holder's attach point (a
/// hand, or a socket that snaps it in place) and its rigid body is kinematic; released, the body
/// is given back to physics at rest. A hand can take hold only while one of `colliders` is enabled
/// (filled at first activation with the colliders on the node and its descendants when empty);
/// sockets take it regardless.
class XRGrabInteractable : public XRBaseInteractable {
public:
    std::vector<Ref<Collider>> colliders;

    bool IsSelectableBy(const XRBaseInteractor& interactor) const override;

protected:
    void Awake() override;
    void Update() override;
    void OnSelectEntering(const SelectEnterEventArgs& args) override;
    void OnSelectExiting(const SelectExitEventArgs& args) override;

private:
    void FollowHolder();
    bool _wasKinematic = false;
};
