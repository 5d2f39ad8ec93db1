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

class MenuSelectorElement;

struct MenuSelectorElementData {
    int id = 0;
    std::string text;
    ButtonColorState buttonColorState = ButtonColorState::normal;
    Event<> onClickEvent;
};
VONTRA_SCENE_RECORD(MenuSelectorElementData, id, text, buttonColorState, onClickEvent)

/// A menu built once from records; each item colours one image by its state (black when normal).
class MenuSelector : public Component {
public:
    /// Builds the menu from `data` (null: `Data`) unless it is built already.
    void Initialize(const std::vector<MenuSelectorElementData>* data);
    void Initialize() { Initialize(nullptr); }
    void SetButtonColor(int id, ButtonColorState state);
    MenuSelectorElement* GetMenuById(int id) const;
    const std::vector<Ref<Node>>& Instantiated() const { return _instantiated; }

    NodeTemplate _template;
    Color _highlightColor = Color::white();
    Color _inactiveColor = Color::grey();
    Ref<Node> _listParentTransform;
    std::vector<MenuSelectorElementData> Data;

protected:
    void Start() override { Initialize(&Data); }

private:
    std::vector<Ref<Node>> _instantiated;
};
