/*
 * Shows one typed character and keeps its numeric value for the code entry that reads the boxes
 * together.
 */
#include "App/Widgets/CodeNumberHolder.h"

#include "App/Widgets/WidgetList.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

void CodeNumberHolder::SetText(const std::string& text) {
    if (codeText)
        codeText->SetText(text);
    if (std::optional<int> number = WidgetList::ParseInt32(text)) {
        _savedNumber = *number;
    } else {
        // Differs from the initial -1 of a box never filled: after "x" in the second box, the
        // entry 1, x, 3, 4 reads as 1034.
        _savedNumber = 0;
        ALogger::Menu.LogError("Error while parsing code number", this, true);
    }
}

void RegisterCodeNumberHolder(TypeRegistry& registry) {
    registry.Register<CodeNumberHolder>("CodeNumberHolder")
        .Describe("One digit box of a code entry.")
        .Fields(VONTRA_FIELDS(id, codeText))
        .Method("SetText", &CodeNumberHolder::SetText)
        .Property("GetNumber", &CodeNumberHolder::GetNumber);
}
