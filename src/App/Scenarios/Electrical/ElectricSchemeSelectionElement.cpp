/*
 * Switches an element between two looks of two colours each. `Start` derives the fill colours from
 * the configured ones, and `InvertState` picks from the four by the new state.
 */
#include "App/Scenarios/Electrical/ElectricSchemeSelectionElement.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Image.h"

namespace {

constexpr float kInsideAlpha = 0.33333334f;

// Replaces the alpha rather than scaling it: a colour configured at alpha 0.5 also ends up at
// 0.33.
Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace

// Done once: a later change of `activeColor` or `inactiveColor` reaches the border at the next
// toggle, but not the fill.
void ElectricSchemeSelectionElement::Start() {
    modifiedInsideActiveColor = WithAlpha(activeColor, kInsideAlpha);
    modifiedInsideInactiveColor = WithAlpha(inactiveColor, kInsideAlpha);
}

void ElectricSchemeSelectionElement::InvertState() {
    IsActive = !IsActive;
    if (Image* fill = inside.get())
        fill->SetColor(IsActive ? modifiedInsideActiveColor : modifiedInsideInactiveColor);
    if (Image* border = outline.get())
        border->SetColor(IsActive ? activeColor : inactiveColor);
    // Raised last, so that a listener finds the new state and both colours in place.
    OnInvert.Invoke();
}

void RegisterElectricSchemeSelectionElement(TypeRegistry& registry) {
    registry.Register<ElectricSchemeSelectionElement>("ElectricSchemeSelectionElement")
        .Describe("One element of an electrical scheme (a cable, a switch) that the learner toggles between an active and an inactive look.")
        .Fields(VONTRA_FIELDS(Id, IsActive, inside, outline, activeColor, modifiedInsideActiveColor, inactiveColor,
                              modifiedInsideInactiveColor, OnInvert))
        .Method("InvertState", &ElectricSchemeSelectionElement::InvertState);
}
