#pragma once

#include "Platform/Core/Component.h"

/// Loads a scene of the application's scene list by its position.
class ChangeScene : public Component {
public:
    void LoadScene(int indexScene);
};
