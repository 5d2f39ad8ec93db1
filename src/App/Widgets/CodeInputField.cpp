/*
 * Spreads typed text over digit boxes and reads them back as one number. An edit index, reset when
 * editing starts, says both which character of the field's text is new and which box receives it.
 * Once the index reaches the code length, the field is submitted.
 */
#include "App/Widgets/CodeInputField.h"

#include "App/Widgets/CodeNumberHolder.h"
#include "App/Widgets/WidgetList.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/InputField.h"

void CodeInputField::OnStartEditing(std::string) {
    _editIndex = 0;
    if (inputField)
        inputField->SetTextWithoutNotify("");
}

void CodeInputField::TypeCharacter(std::string text) {
    // A deletion (the text shorter than the box being filled) types nothing.
    if (_editIndex < 0 || static_cast<std::size_t>(_editIndex) >= text.size())
        return;
    // With the text at "74" and the index at 1, box 1 receives "4". The index moves on even when
    // no box has that id.
    if (CodeNumberHolder* holder = GetCodeNumberHolderById(_editIndex))
        holder->SetText(text.substr(static_cast<std::size_t>(_editIndex), 1));
    IncrementIndex();
}

void CodeInputField::IncrementIndex() {
    ++_editIndex;
    if (_editIndex == CodeLength)
        ForceSubmit();
}

CodeNumberHolder* CodeInputField::GetCodeNumberHolderById(int id) const {
    // Boxes are matched by their id, so their order in the vector doesn't matter.
    for (const Ref<CodeNumberHolder>& holder : codeNumberHolders)
        if (holder && holder->id == id)
            return holder.get();
    return nullptr;
}

int CodeInputField::GetCode() const {
    std::string digits;
    for (int id = 0; id < static_cast<int>(codeNumberHolders.size()); ++id) {
        // Digits are joined in id order, starting at 0. A missing or unfilled box adds -1: boxes
        // 1, 2, unfilled, 4 give "12-14", which is not a number.
        const CodeNumberHolder* holder = GetCodeNumberHolderById(id);
        digits += std::to_string(holder ? holder->GetNumber() : -1);
    }
    if (std::optional<int> code = WidgetList::ParseInt32(digits))
        return *code;
    ALogger::Menu.LogError("Error while parsing code number", this, true);
    return -1;
}

void RegisterCodeInputField(TypeRegistry& registry) {
    registry.Register<CodeInputField>("CodeInputField")
        .Describe("A numeric code of fixed length typed on the on-screen keyboard, one digit box per character; the field closes after the last one.")
        .Base<NativeKeyboardInput>()
        .Fields(VONTRA_FIELDS(CodeLength, codeNumberHolders))
        .Property("GetCode", &CodeInputField::GetCode);
}
