/*
 * Works out a control's state on demand and turns it into a tint. The pointer handlers only record
 * whether the control is held; CurrentSelectionState combines that with the interactable flag and
 * the event system's selection, and CurrentTint picks the colour. TintOf goes the other way, from
 * a graphic to the control that drives it.
 */
#include "Platform/UI/Selectable.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Graphic.h"

// The order of the tests is the priority: disabled hides pressed, and pressed hides selected.
// Highlighted is not returned here.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
    if (!interactable)
        return SelectionState::Disabled;
    if (_pressed)
        return SelectionState::Pressed;
    if (EventSystem* events = EventSystem::current(); events && events->GetSelected() == &GetNode())
        return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    Color tint = colors.normalColor;
    switch (CurrentSelectionState()) {
    case SelectionState::Disabled: tint = colors.disabledColor; break;
    case SelectionState::Pressed: tint = colors.pressedColor; break;
    case SelectionState::Selected: tint = colors.selectedColor; break;
    case SelectionState::Highlighted: tint = colors.highlightedColor; break;
    case SelectionState::Normal: break;
    }
    // Alpha is scaled too and nothing is clamped, so a multiplier above 1 can give channels above
    // 1.
    const float m = colors.colorMultiplier;
    return {tint.r * m, tint.g * m, tint.b * m, tint.a * m};
}

Color Selectable::TintOf(const Graphic& graphic) {
    for (const auto& component : graphic.GetNode().Components())  // no list made: called per graphic per frame
        if (auto* control = dynamic_cast<const Selectable*>(component.get());
            control && control->IsActiveAndEnabled() && control->targetGraphic.get() == &graphic)
            return control->CurrentTint();
    return Color::white();
}

// A press that starts while the control is not interactable is not remembered if it becomes
// interactable before the release.
void Selectable::OnPointerDown(PointerEventData&) { _pressed = interactable; }

void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }

void RegisterSelectable(TypeRegistry& registry) {
    registry.Register<Selectable>("Selectable")
        .Describe("A control the learner presses: it is interactable or not, and tints its target graphic by its state (disabled, pressed, selected or normal).")
        .Fields(VONTRA_FIELDS(interactable, colors, targetGraphic))
        .Method("SetInteractable", &Selectable::SetInteractable)
        .Property("interactable", &Selectable::IsInteractable);
}
