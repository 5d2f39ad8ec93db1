/*
 * Compares the entered code with the expected one as integers and raises one of two Events;
 * leading zeros don't count, so 0042 matches 42, and an unset input field counts as wrong.
 */
#include "App/Widgets/CodeCheck.h"

#include "App/Widgets/CodeInputField.h"
#include "Platform/Serialization/TypeRegistry.h"

void CodeCheck::Check() {
    if (codeInputField && codeInputField->GetCode() == expectedCode)
        onRightCode.Invoke();
    else
        onWrongCode.Invoke();
}

void RegisterCodeCheck(TypeRegistry& registry) {
    registry.Register<CodeCheck>("CodeCheck")
        .Describe("Judges a code entry: `Check` raises `onRightCode` when the typed code is the expected one, else `onWrongCode`.")
        .Fields(VONTRA_FIELDS(codeInputField, expectedCode, onRightCode, onWrongCode))
        .Method("Check", &CodeCheck::Check);
}
