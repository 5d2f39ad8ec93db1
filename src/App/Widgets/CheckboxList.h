/*
 * Declares the check box list and the record that describes one box: its id, caption and starting
 * state.
 */
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>
#include <vector>

class CheckboxElement;

struct CheckboxListData {
    int id = 0;
    std::string text;
    bool isChecked = false;
};
VONTRA_SCENE_RECORD(CheckboxListData, id, text, isChecked)

/// Check boxes built once from records, all raising the list's one Event.
class CheckboxList : public Component {
public:
    // Null means use `_data`; ignored once boxes exist.
    void Initialize(const std::vector<CheckboxListData>* data);
    std::vector<CheckboxElement*> GetCheckboxElements() const;

    NodeTemplate _template;
    Ref<Node> _listParentTransform;
    bool showBackground = false;
    // Also the colour CheckboxTextButton gives to boxes in their expected state.
    Color backgroundColor = Color::black();
    std::vector<CheckboxListData> _data;
    Event<> OnValueChange;

private:
    // Nodes made by Initialize, in record order; non-empty means built.
    std::vector<Ref<Node>> _instantiated;
};
