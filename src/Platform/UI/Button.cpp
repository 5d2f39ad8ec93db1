/*
 * Turns a click, whether from the pointer handler or a direct call, into the button's event,
 * reading the button's state at that moment.
 */
#include "Platform/UI/Button.h"

#include "Platform/Serialization/TypeRegistry.h"

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled())
        return;
    onClick.Invoke();
}

void RegisterButton(TypeRegistry& registry) {
    registry.Register<Button>("Button")
        .Describe("A button: a click invokes onClick, when the button is interactable and active.")
        .Base<Selectable>()
        .Fields(VONTRA_FIELDS(onClick))
        .Method("Click", &Button::Click);
}
