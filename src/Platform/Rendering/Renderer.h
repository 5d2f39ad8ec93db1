#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Rendering/Material.h"

#include <memory>
#include <string>

/// Draws its node with a material: the screen renderer draws the node's mesh with it. The renderer
/// keeps what it is given to show, so scenes, tests and log lines can tell which material a
/// surface wears.
class Renderer : public Component {
public:
    /// The material drawn with, shared with every renderer given the same one; may be null.
    std::shared_ptr<Material> material;

    /// The renderer's own copy of its material, made at the first call (named "<name> (Instance)"
    /// and sharing the textures), so that changing it leaves the other renderers alone. Null
    /// without a material.
    const std::shared_ptr<Material>& InstanceMaterial() {
        if (material && material != _instance) {
            _instance = std::make_shared<Material>(*material);
            _instance->SetName(material->GetName() + " (Instance)");
            material = _instance;
        }
        return material;
    }

    /// The material's name, "None" without one.
    std::string MaterialNameText() const { return MaterialName(material); }

private:
    std::shared_ptr<Material> _instance;
};
