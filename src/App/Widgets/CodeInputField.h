#pragma once

#include "App/Widgets/NativeKeyboardInput.h"

#include <vector>

class CodeNumberHolder;

/// A numeric code of fixed length typed on the on-screen keyboard, one digit box per character;
/// the field closes after the last one.
class CodeInputField : public NativeKeyboardInput {
public:
    /// Editing starts over at the first box. The field's text is emptied (without a notification)
    /// so that each key's character lands at the position of the box it fills.
    void OnStartEditing(std::string input) override;
    void TypeCharacter(std::string text) override;
    /// The boxes' digits read as one integer; -1 (logged) when a box is unfilled or the number
    /// doesn't fit 32 bits.
    int GetCode() const;
    CodeNumberHolder* GetCodeNumberHolderById(int id) const;

    int CodeLength = 4;
    std::vector<Ref<CodeNumberHolder>> codeNumberHolders;

private:
    void IncrementIndex();
    int _editIndex = 0;
};
