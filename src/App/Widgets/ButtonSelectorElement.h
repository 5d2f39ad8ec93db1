#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"

#include <string>

class Button;
class Text;

/// One button of a `ButtonSelector` (or a single button set up by its owner): a caption, an id
/// and a click Event; its colour block is derived from one base colour.
class ButtonSelectorElement : public Component {
public:
    /// Caption and id, then the background colour of the normal state.
    void Initialize(int id, const std::string& text, Color color);
    void SetText(const std::string& text);
    /// Takes `uEvent` as the click Event and listens to the button's click (once more per call).
    void SetEvent(const Event<>& uEvent);
    /// 0 or 1: the colour block's normal, highlighted, pressed and selected colours from `color`
    /// (unclamped); 2: the disabled colour, with the node's image opaque white.
    void SetBackgroundColor(int colorType, Color color);
    void InvokeEvent();

    int Id = 0;
    Ref<Text> _text;
    Ref<Button> _button;
    Event<> OnClickEvent;
};
