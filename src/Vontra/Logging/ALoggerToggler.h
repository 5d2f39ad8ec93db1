#pragma once

#include "Platform/Core/Component.h"

/// Drives the category switches from scene flags: when created and on every frame while
/// enabled, sets Scenario, Menu, Task, Editor and XRInput (in that order) to its flags.
/// Utils is left alone.
class ALoggerToggler : public Component {
public:
    bool Scenario = false;
    bool Task = false;
    bool Menu = false;
    bool XRInput = false;
    bool Editor = false;

protected:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply() const;
};
