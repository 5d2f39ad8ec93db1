#include "App/Widgets/TextCodeButton.h"

#include "App/Widgets/ButtonSelectorElement.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

void TextCodeButton::Initialize(const TextCodeButtonData& data) {
    if (text)
        text->SetText(data.text);
    if (buttonText)
        buttonText->SetText(data.buttonText);
    // Without such an element the Event is simply not attached.
    if (ButtonSelectorElement* element = GetNode().GetComponentInChildren<ButtonSelectorElement>(true))
        element->SetEvent(data.clickEvent);
}

void RegisterTextCodeButton(TypeRegistry& registry) {
    registry.Register<TextCodeButton>("TextCodeButton")
        .Describe("A text and a button whose click Event is handed to the selector-list button below it.")
        .Fields(VONTRA_FIELDS(text, buttonText, clickEvent, _data));
}
