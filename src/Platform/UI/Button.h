#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"

/// A button: a click invokes onClick, when the button is interactable and active.
class Button : public Component {
public:
    /// A click as the learner makes it; ignored when not interactable or inactive.
    void Click();
    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    bool interactable = true;
    Event<> onClick;
};
