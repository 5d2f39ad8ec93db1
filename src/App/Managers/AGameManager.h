#pragma once

#include "Platform/Core/Component.h"

/// The game manager of a training scene: quit the application, reload the scene, and reload on
/// the R key of an attached keyboard.
class AGameManager : public Component {
public:
    void QuitApplication();
    /// Loads the active scene again by its name, replacing the loaded scenes.
    void ResetScene();

protected:
    void Update() override;
};
