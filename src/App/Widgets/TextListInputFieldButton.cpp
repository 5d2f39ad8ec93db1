#include "App/Widgets/TextListInputFieldButton.h"

#include "App/Widgets/InputFieldList.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"

void TextListInputFieldButton::Initialize(const TextListInputFieldButtonData& data) {
    if (text)
        text->SetText(data.text);
    if (buttonText)
        buttonText->SetText(data.buttonText);
    // The button calls InvokeEvent, which reads `_clickEvent` only at the click, so the Event may
    // be assigned after the listener is added.
    if (Button* button = GetNode().GetComponentInChildren<Button>(true))
        button->onClick.AddListener(this, &TextListInputFieldButton::InvokeEvent);
    _clickEvent = data.clickEvent;
}

void RegisterTextListInputFieldButton(TypeRegistry& registry) {
    registry.Register<TextListInputFieldButton>("TextListInputFieldButton")
        .Describe("A text, a list of input fields and a button that raises the record's click Event.")
        .Fields(VONTRA_FIELDS(text, buttonText, inputFieldList, _clickEvent, _data))
        .Method("InvokeEvent", &TextListInputFieldButton::InvokeEvent);
}
