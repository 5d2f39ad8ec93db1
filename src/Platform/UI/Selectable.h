#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Color.h"
#include "Platform/Serialization/ValueCodec.h"
#include "Platform/UI/PointerEvents.h"

class Graphic;

/// The tints of a control by its state, each multiplied by `colorMultiplier`, faded over
/// `fadeDuration` seconds.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    bool operator==(const ColorBlock&) const = default;
};
VONTRA_SCENE_RECORD(ColorBlock, normalColor, highlightedColor, pressedColor, selectedColor, disabledColor,
                    colorMultiplier, fadeDuration)

/// A control the learner presses: it is interactable or not, and tints its target graphic by its
/// state (disabled, pressed, selected or normal).
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    const ColorBlock& GetColors() const { return colors; }
    void SetColors(const ColorBlock& value) { colors = value; }

    SelectionState CurrentSelectionState() const;
    /// The tint of the current state, times the multiplier.
    Color CurrentTint() const;
    /// The tint that the enabled control on `graphic`'s node driving it gives it for its state;
    /// white when none does.
    static Color TintOf(const Graphic& graphic);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

protected:
    void OnDisable() override { _pressed = false; }

private:
    bool _pressed = false;
};
