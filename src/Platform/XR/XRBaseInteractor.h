#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"
#include "Platform/XR/InteractionEventArgs.h"

#include <vector>

class Node;
class XRInteractionManager;

/// Something that selects interactables: a hand, a socket. Registered with its interaction
/// manager while enabled and active. A selected interactable follows the interactor's attach
/// point (`attachTransform`, else the interactor's own node).
class XRBaseInteractor : public Component {
public:
    Ref<XRInteractionManager> interactionManager;
    Ref<Node> attachTransform;
    Event<SelectEnterEventArgs> selectEntered;
    Event<SelectExitEventArgs> selectExited;

    bool hasSelection() const { return !_selected.empty(); }
    const std::vector<Ref<XRBaseInteractable>>& interactablesSelected() const { return _selected; }
    /// The interactable it selected first among those it holds now, or null.
    XRBaseInteractable* firstInteractableSelected() const;
    /// Where a held interactable goes: the attach node, or the interactor's own node.
    Node& GetAttachTransform() const;
    /// Whether it may select `interactable` now. Sockets hold at most one.
    virtual bool CanSelect(const XRBaseInteractable& interactable) const;
    /// True for interactors that hold on through colliders (hands); sockets take what they are given.
    virtual bool NeedsColliders() const { return false; }
    XRInteractionManager* Manager() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnSelectEntering(const SelectEnterEventArgs& args) { (void)args; }
    virtual void OnSelectExiting(const SelectExitEventArgs& args) { (void)args; }

private:
    friend class XRInteractionManager;
    std::vector<Ref<XRBaseInteractable>> _selected;
    Ref<XRInteractionManager> _registeredWith;
};
