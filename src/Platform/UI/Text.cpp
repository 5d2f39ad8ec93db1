/*
 * Registers the label type on top of Graphic, giving scenes its layout fields and exposing its
 * text and alignment by name.
 */
#include "Platform/UI/Text.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterText(TypeRegistry& registry) {
    registry.Register<Text>("Text")
        .Describe("A text label.")
        .Base<Graphic>()
        .Fields(VONTRA_FIELDS(text, fontSize, alignment, horizontalOverflow, verticalOverflow))
        .Method("SetText", &Text::SetText)
        .Property("text", &Text::GetText)
        .Property("alignment", &Text::GetAlignment);
}
