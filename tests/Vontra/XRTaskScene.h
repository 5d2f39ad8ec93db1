#pragma once

#include "Platform/Physics/Collider.h"
#include "Platform/XR/XRDirectInteractor.h"
#include "Platform/XR/XRGrabInteractable.h"
#include "Platform/XR/XRInteractionManager.h"
#include "Platform/XR/XRSimpleInteractable.h"
#include "Platform/XR/XRSocketInteractor.h"
#include "Vontra/TaskFixture.h"

namespace VontraTesting {

/// A workbench: a hand, two sockets (the second holds a filter from the start), a pump and a
/// labelled part that can be grabbed, a valve to select or activate; `tasks` are the task nodes.
inline std::string Workbench(const std::string& tasks) {
    return R"([
      {"name": "Manager", "components": [{"type": "XRInteractionManager"}]},
      {"name": "Hand", "components": [{"type": "XRDirectInteractor"}]},
      {"name": "PumpSocket", "position": [1, 1, 0], "components": [{"type": "XRSocketInteractor", "socketRadius": 0}]},
      {"name": "FilterSocket", "position": [2, 1, 0], "components": [{"type": "XRSocketInteractor",
          "startingSelectedInteractable": "/Filter#XRGrabInteractable"}]},
      {"name": "Pump", "position": [0, 1, 1], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
          {"type": "Rigidbody", "useGravity": false}, {"type": "XRGrabInteractable"}]},
      {"name": "Label", "position": [0, 1, 2], "components": [{"type": "BoxCollider"},
          {"type": "Rigidbody", "useGravity": false}, {"type": "XRGrabInteractable"}]},
      {"name": "Filter", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false},
          {"type": "XRGrabInteractable"}]},
      {"name": "Valve", "components": [{"type": "BoxCollider"}, {"type": "XRSimpleInteractable"}]},
      {"name": "Target", "position": [4, 0, 4], "euler": [0, 90, 0]},
      {"name": "Rig", "children": [{"name": "Camera", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]},
                                   {"name": "Locomotion", "components": [{"type": "TeleportationProvider"}]}]},
      )" + tasks + "]";
}

class XRTaskFixture : public TaskFixture {
protected:
    template <typename T>
    T* At(const std::string& path) {
        return host.ActiveScene()->Find(path)->GetComponent<T>();
    }
    XRInteractionManager& Manager() { return *At<XRInteractionManager>("Manager"); }
    XRDirectInteractor& Hand() { return *At<XRDirectInteractor>("Hand"); }
    /// The hand takes hold of the object where it is, as a learner's hand does.
    bool Grab(XRGrabInteractable& object) {
        Hand().GetNode().SetPosition(object.GetNode().GetPosition());
        return Manager().SelectEnter(Hand(), object);
    }
};

}  // namespace VontraTesting
