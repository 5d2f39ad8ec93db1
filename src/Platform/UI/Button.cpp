/*
 * Gives pointer clicks and the registered "Click" method one guarded path to the click event.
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
        .Base<Selectable>()
        .Fields(VONTRA_FIELDS(onClick))
        .Method("Click", &Button::Click);
}
