#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Rendering/Material.h"

#include <memory>
#include <string>

/// Draws its node with a material. Headless, nothing is drawn: the renderer keeps what it is given
/// to show, so scenes, tests and log lines can tell which material a surface wears.
class Renderer : public Component {
public:
    /// The material drawn with, shared with every renderer given the same one; may be null.
    std::shared_ptr<Material> material;

    /// The material's name, "None" without one.
    std::string MaterialNameText() const { return MaterialName(material); }
};
