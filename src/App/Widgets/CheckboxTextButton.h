#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Serialization/ValueCodec.h"

#include <vector>

class Button;
class CheckboxList;

struct CheckboxTextButtonData {
    bool operator==(const CheckboxTextButtonData&) const = default;
};

/// A checklist question: the complete button is interactable exactly when the expected boxes, and
/// no other, are ticked; each box shows whether it is in its expected state.
class CheckboxTextButton : public Component {
public:
    void Initialize(const CheckboxTextButtonData& data);
    /// Judges the list's boxes (bound to the list's Event).
    void OnElementValueChange();
    void SetExpectedDisabledElementIds(const std::vector<int>& ids);

    std::vector<int> ExpectedEnabledElementIds;
    Ref<Button> completeButton;
    Ref<CheckboxList> checkboxList;
    CheckboxTextButtonData _data;

protected:
    void Start() override { Initialize(_data); }
};
