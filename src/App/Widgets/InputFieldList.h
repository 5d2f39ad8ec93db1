/*
 * Keeps the records, the node template and the nodes built from them. `Start` builds from `_data`;
 * a later `Initialize` with other records replaces the nodes but not `_data`, so a null argument
 * goes back to the stored records.
 */
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>
#include <vector>

class InputFieldListElement;

struct InputFieldListData {
    int id = 0;
    std::string placeHolderText;
    std::string text;
};
VONTRA_SCENE_RECORD(InputFieldListData, id, placeHolderText, text)

/// A list of text input fields built from records (rebuilt at each `Initialize`).
class InputFieldList : public Component {
public:
    void Initialize(const std::vector<InputFieldListData>* data);
    InputFieldListElement* GetInputFieldListElementById(int id) const;
    const std::vector<Ref<Node>>& Instantiated() const { return _instantiated; }

    NodeTemplate _template;
    Ref<Node> _listParentTransform;
    std::vector<InputFieldListData> _data;

protected:
    void Start() override { Initialize(&_data); }

private:
    // Filled in record order; the lookup by id searches it.
    std::vector<Ref<Node>> _instantiated;
};
