/*
 * Declares a button list and the record for one entry. The records in `_data` are the default
 * contents, `_instantiated` holds the nodes made from them, and the ids connect later colour
 * changes and lookups to the right button.
 */
#pragma once

#include "App/Widgets/ButtonColorState.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>
#include <vector>

class ButtonSelectorElement;

struct ButtonSelectorElementData {
    // Should be unique within a list, since SetButtonColor acts on every entry with the same id.
    int id = 0;
    std::string text;
    ButtonColorState buttonColorState = ButtonColorState::normal;
    Event<> onClickEvent;
};
VONTRA_SCENE_RECORD(ButtonSelectorElementData, id, text, buttonColorState, onClickEvent)

/// A list of buttons built from records, each with its own click Event, coloured by state.
class ButtonSelector : public Component {
public:
    /// Rebuilds the buttons from `data` (null: the configured `_data`).
    void Initialize(const std::vector<ButtonSelectorElementData>* data);
    void Initialize() { Initialize(nullptr); }
    // Changes the buttons alone; the state held in `_data` stays, so a rebuild from it brings the
    // configured colour back.
    void SetButtonColor(int id, ButtonColorState state);
    ButtonSelectorElement* GetButtonById(int id) const;
    const std::vector<Ref<Node>>& Instantiated() const { return _instantiated; }

    NodeTemplate _template;
    Color _normalColor = Color::white();
    Color _highlightColor = Color::white();
    Color _inactiveColor = Color::grey();
    Ref<Node> _listParentTransform;
    std::vector<ButtonSelectorElementData> _data;

protected:
    void Start() override;

private:
    // Also tells Start whether a list exists already.
    std::vector<Ref<Node>> _instantiated;
};
