#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Color.h"
#include "Platform/Serialization/NodeTemplate.h"

#include <string>
#include <vector>

/// The main menu: one button per scene of its list, labelled with the scene's name (underscores
/// shown as spaces); a click loads that scene.
class MainMenuManager : public Component {
public:
    static std::string BetterString(std::string text);

    NodeTemplate _templateButton;
    Ref<Node> _buttonParent;
    std::vector<std::string> _scenes;
    Color m_duBleu{0.3882353f, 0.7058824f, 0.9254902f, 1.0f};

protected:
    void Start() override;
};
