#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>

class Button;
class Text;

struct TextButtonData {
    std::string text;
    std::string buttonText;
    Color buttonColor = Color::white();
};
VONTRA_SCENE_RECORD(TextButtonData, text, buttonText, buttonColor)

/// A text and a coloured button that raises `onClick`.
class TextButton : public Component {
public:
    /// Texts and colour; listens to the button's click once more at each call.
    void Initialize(const TextButtonData& data);
    std::string GetTitleText() const;
    void SetTitleText(const std::string& value);
    std::string GetButtonText() const;
    void SetButtonText(const std::string& value);

    Ref<Text> _text;
    Ref<Button> _button;
    Event<> onClick;
    TextButtonData _data;

protected:
    void Start() override { Initialize(_data); }

private:
    void OnClick() { onClick.Invoke(); }
};

namespace WidgetButton {
/// The first text label below the button (inactive ones included), or null.
Text* CaptionOf(const Button* button);
/// The caption := `caption`, the image on the button's node := `color`.
void Dress(Button* button, const std::string& caption, Color color);
}  // namespace WidgetButton
