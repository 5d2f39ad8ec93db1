/*
 * Holds one button's caption, id and click Event, and derives the button's state colours from a
 * single base colour. A click travels from the button to InvokeEvent, which raises the stored
 * Event. Colour changes read the button's whole colour block, alter part of it and write it back.
 */
#include "App/Widgets/ButtonSelectorElement.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace {

constexpr float kHighlightedStep = 20.0f / 255.0f;
constexpr float kPressedStep = 30.0f / 255.0f;
constexpr float kSelectedStep = 40.0f / 255.0f;

// Adds the same step to each channel and forces full opacity, whatever the alpha of the base
// colour. A grey of 0.5 gives about 0.42 highlighted, 0.38 pressed and 0.66 selected.
Color Shifted(Color color, float step) { return {color.r + step, color.g + step, color.b + step, 1.0f}; }

}  // namespace

void ButtonSelectorElement::Initialize(int id, const std::string& text, Color color) {
    SetText(text);
    Id = id;
    SetBackgroundColor(0, color);
}

void ButtonSelectorElement::SetText(const std::string& text) {
    if (_text)
        _text->SetText(text);
}

void ButtonSelectorElement::SetEvent(const Event<>& uEvent) {
    OnClickEvent = uEvent;
    // The button is bound to InvokeEvent and not to the Event itself, so a click raises whatever
    // OnClickEvent holds at that moment.
    if (_button)
        _button->onClick.AddListener(this, &ButtonSelectorElement::InvokeEvent);
}

void ButtonSelectorElement::SetBackgroundColor(int colorType, Color color) {
    if (!_button)
        return;
    // Starting from the current block keeps the colours that the chosen type doesn't touch: type 2
    // leaves the normal colour as it was, and types 0 and 1 leave the disabled one.
    ColorBlock block = _button->GetColors();
    if (colorType == 0 || colorType == 1) {
        block.normalColor = color;
        block.highlightedColor = Shifted(color, -kHighlightedStep);
        block.pressedColor = Shifted(color, -kPressedStep);
        block.selectedColor = Shifted(color, kSelectedStep);
    } else if (colorType == 2) {
        if (Image* image = GetComponent<Image>())
            image->color = Color::white();
        block.disabledColor = color;
    }
    _button->SetColors(block);
}

void ButtonSelectorElement::InvokeEvent() { OnClickEvent.Invoke(); }

void RegisterButtonSelectorElement(TypeRegistry& registry) {
    registry.Register<ButtonSelectorElement>("ButtonSelectorElement")
        .Describe("One button of a `ButtonSelector` (or a single button set up by its owner): a caption, an id and a click Event; its colour block is derived from one base colour.")
        .Fields(VONTRA_FIELDS(Id, _text, _button, OnClickEvent))
        .Method("SetText", &ButtonSelectorElement::SetText)
        .Method("InvokeEvent", &ButtonSelectorElement::InvokeEvent);
}
