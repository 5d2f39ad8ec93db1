#include "App/Widgets/TextButton.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace WidgetButton {

// Searches the button's node and its children, inactive ones included. A null button gives null,
// so callers need a single test.
Text* CaptionOf(const Button* button) { return button ? button->GetNode().GetComponentInChildren<Text>(true) : nullptr; }

void Dress(Button* button, const std::string& caption, Color color) {
    if (!button)
        return;
    if (Text* label = CaptionOf(button))
        label->SetText(caption);
    // The image has to be on the button's own node, whereas the caption may sit on a child.
    if (Image* image = button->GetComponent<Image>())
        image->color = color;
}

}  // namespace WidgetButton

void TextButton::Initialize(const TextButtonData& data) {
    if (_text)
        _text->SetText(data.text);
    WidgetButton::Dress(_button.get(), data.buttonText, data.buttonColor);
    if (_button)
        _button->onClick.AddListener(this, &TextButton::OnClick);
}

std::string TextButton::GetTitleText() const { return _text ? _text->GetText() : std::string(); }
void TextButton::SetTitleText(const std::string& value) {
    if (_text)
        _text->SetText(value);
}

// Empty both when the label is blank and when there is no label.
std::string TextButton::GetButtonText() const {
    Text* label = WidgetButton::CaptionOf(_button.get());
    return label ? label->GetText() : std::string();
}
void TextButton::SetButtonText(const std::string& value) {
    if (Text* label = WidgetButton::CaptionOf(_button.get()))
        label->SetText(value);
}

void RegisterTextButton(TypeRegistry& registry) {
    registry.Register<TextButton>("TextButton")
        .Describe("A text and a coloured button that raises `onClick`.")
        .Fields(VONTRA_FIELDS(_text, _button, onClick, _data))
        .Method("SetTitleText", &TextButton::SetTitleText)
        .Method("SetButtonText", &TextButton::SetButtonText)
        .Property("TitleText", &TextButton::GetTitleText)
        .Property("ButtonText", &TextButton::GetButtonText);
}
