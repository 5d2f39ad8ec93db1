#pragma once

#include "Platform/XR/XRBaseInteractor.h"

/// A place that holds one grab interactable, snapped to its attach point. It takes the
/// `startingSelectedInteractable` at its start, what the interaction manager puts into it, and a
/// released (unselected) grab interactable that comes within `socketRadius` of its attach point,
/// though not within `recycleDelayTime` seconds of letting one go. While `socketActive` is clear
/// or it is disabled it takes nothing.
class XRSocketInteractor : public XRBaseInteractor {
public:
    Ref<XRBaseInteractable> startingSelectedInteractable;
    bool socketActive = true;
    float socketRadius = 0.1f;
    float recycleDelayTime = 1.0f;

    bool CanSelect(const XRBaseInteractable& interactable) const override;

protected:
    void Start() override;
    void Update() override;
    void OnSelectExiting(const SelectExitEventArgs& args) override;

private:
    double _lastExitTime = -1e9;
};
