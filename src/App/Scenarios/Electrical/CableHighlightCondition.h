#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <vector>

class ElectricSchemeSelectionElement;

/// Shows its own node exactly while every element of its group is switched on (an empty group
/// counts as all on; a destroyed element is off). The node's state is first worked out at the
/// first toggle of an element.
class CableHighlightCondition : public Component {
public:
    void RefreshState();

    std::vector<Ref<ElectricSchemeSelectionElement>> p_elements;

protected:
    /// Listens to every element's `OnInvert`; the listening goes on while the node is hidden.
    void Start() override;
};
