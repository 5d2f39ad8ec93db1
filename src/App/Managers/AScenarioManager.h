#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

/// A scene's scenario manager; the first one created registers itself as the current manager.
class AScenarioManager : public Component {
public:
    /// The registered manager, or null.
    static AScenarioManager* Inst();

protected:
    void Awake() override;
};
