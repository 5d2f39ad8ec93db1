/*
 * Compares the entered code with the expected one and raises one of two Events; without an input
 * field the answer counts as wrong.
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
        .Fields(VONTRA_FIELDS(codeInputField, expectedCode, onRightCode, onWrongCode))
        .Method("Check", &CodeCheck::Check);
}
