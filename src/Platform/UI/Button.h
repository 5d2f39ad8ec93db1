#pragma once

#include "Platform/Events/Event.h"
#include "Platform/UI/Selectable.h"

/// A button: a click invokes onClick, when the button is interactable and active.
class Button : public Selectable, public IPointerClickHandler {
public:
    /// A click as the learner makes it; ignored when not interactable or inactive.
    void Click();
    void OnPointerClick(PointerEventData&) override { Click(); }

    Event<> onClick;
};
