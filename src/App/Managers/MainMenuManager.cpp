/*
 * Builds the menu's buttons from the scene list when the component starts. Children already under
 * the button parent are destroyed first, then the template is instantiated for each name.
 */
#include "App/Managers/MainMenuManager.h"

#include "App/Widgets/ButtonSelectorElement.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"

#include <algorithm>

// Works on its own copy, for the label alone: "Salle_1" is shown as "Salle 1", while the click
// still loads "Salle_1".
std::string MainMenuManager::BetterString(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

void MainMenuManager::Start() {
    Node* parent = _buttonParent.get();
    if (parent)
        for (const auto& child : parent->Children())
            Object::Destroy(child.get());
    for (const std::string& name : _scenes) {
        Node* node = Instantiate(_templateButton, parent);
        if (!node)
            continue;
        node->SetActive(true);
        if (ButtonSelectorElement* element = node->GetComponent<ButtonSelectorElement>())
            element->Initialize(0, BetterString(name), m_duBleu);
        // The name is captured by value because the click comes long after this loop's reference
        // has ended.
        if (Button* button = node->GetComponentInChildren<Button>(true))
            button->onClick.AddListener(this, "load " + name, [name] { SceneManager::LoadScene(name); });
    }
}

void RegisterMainMenuManager(TypeRegistry& registry) {
    registry.Register<MainMenuManager>("MainMenuManager")
        .Describe("The main menu: one button per scene of its list, labelled with the scene's name (underscores shown as spaces); a click loads that scene.")
        .Fields(VONTRA_FIELDS(_templateButton, _buttonParent, _scenes, m_duBleu));
}
