#pragma once

#include "Platform/Math/Color.h"

#include <memory>
#include <string>

/// How a surface looks: a named asset that renderers share. A scene defines its materials by
/// name beside its nodes (`"materials": {"Correct": {"color": "#33CC55"}}`) and fields name them
/// (`"material": "Correct"`); every field naming the same material of a document holds the same
/// instance.
class Material {
public:
    explicit Material(std::string name = "Material") : _name(std::move(name)) {}

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Color color = Color::white();

private:
    std::string _name;
};

/// The material's name, or "None" for no material (for log lines).
std::string MaterialName(const std::shared_ptr<Material>& material);
