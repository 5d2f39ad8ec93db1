#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

class Text;

namespace Plinthar {
class QRCodeTracker;
}

/// Shows the tracker's state in a label each frame: "Searching..." while it searches, else
/// "<registered text> : <state> : <last precision>".
class DebugInfo : public Component {
public:
    Ref<Plinthar::QRCodeTracker> p_codeTracker;
    Ref<Text> text;

protected:
    void Update() override;
};
