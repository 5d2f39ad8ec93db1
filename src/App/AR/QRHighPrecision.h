#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <vector>

class Node;

/// Places `p_origine` at the average of its anchors' world positions every frame; with exactly
/// three anchors a0, a1, a2 it also turns it to face (a1 − a0) × (a2 − a0), with a1 − a0 as up.
/// Without anchors there is no average: the origin stays where it is and a warning is logged once.
class QRHighPrecision : public Component {
public:
    Ref<Node> p_origine;
    std::vector<Ref<Node>> anchors;

protected:
    void Update() override;

private:
    bool _warned = false;
};
