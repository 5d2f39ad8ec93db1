#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"
#include "Platform/XR/InteractionEventArgs.h"

#include <vector>

class XRInteractionManager;

/// Something the learner can interact with. While it is enabled and its node active it is
/// registered with its interaction manager (`interactionManager`, else the scene's first, else a
/// new one), and interactors can select and activate it; disabling it cancels its selections.
///
/// Events, in the order the manager raises them for one selection: the interactor's
/// `selectEntered`, then this one's `firstSelectEntered` (only when nothing selected it before)
/// and `selectEntered`; on release the interactor's `selectExited`, then this one's.
class XRBaseInteractable : public Component {
public:
    Ref<XRInteractionManager> interactionManager;
    Event<SelectEnterEventArgs> firstSelectEntered;
    Event<SelectEnterEventArgs> selectEntered;
    Event<SelectExitEventArgs> selectExited;
    Event<ActivateEventArgs> activated;

    bool isSelected() const { return !_selecting.empty(); }
    const std::vector<Ref<XRBaseInteractor>>& interactorsSelecting() const { return _selecting; }
    /// The interactor that selected it first among those selecting it now, or null.
    XRBaseInteractor* firstInteractorSelecting() const;
    /// Whether `interactor` may select it now (a hand needs an enabled collider to hold on to).
    virtual bool IsSelectableBy(const XRBaseInteractor& interactor) const;
    /// The manager it is registered with while enabled, or null.
    XRInteractionManager* Manager() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Called by the manager just before the Events of a selection or release.
    virtual void OnSelectEntering(const SelectEnterEventArgs& args) { (void)args; }
    virtual void OnSelectExiting(const SelectExitEventArgs& args) { (void)args; }

private:
    friend class XRInteractionManager;
    std::vector<Ref<XRBaseInteractor>> _selecting;
    Ref<XRInteractionManager> _registeredWith;
};
