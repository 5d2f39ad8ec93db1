#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"

#include <filesystem>

#include <map>
#include <memory>
#include <optional>
#include <string>

class RenderTexture;
class Texture2D;
class WebCamTexture;

/// A texture a material property names: a picture, a render target or a live camera picture (at
/// most one of the three).
struct MaterialTexture {
    std::shared_ptr<Texture2D> picture;
    std::shared_ptr<RenderTexture> renderTarget;
    std::shared_ptr<WebCamTexture> live;

    explicit operator bool() const { return picture || renderTarget || live; }
};

/// How a surface looks: a named asset that renderers share. A scene defines its materials by
/// name beside its nodes (`"materials": {"Correct": {"color": "#33CC55"}}`) and fields name them
/// (`"material": "Correct"`); every field naming the same material of a document holds the same
/// instance. Besides its main colour a material has named properties: reals ("_Cutoff"),
/// colours and textures ("_BaseMap", "_Mask"), declared under "floats", "colors" and "textures".
class Material {
public:
    explicit Material(std::string name = "Material") : _name(std::move(name)) {}

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Color color = Color::white();

    bool HasFloat(const std::string& property) const { return _floats.contains(property); }
    /// The real property, 0 when the material has none of that name.
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { _floats[property] = value; }

    /// The colour property; "_Color" and "_BaseColor" are the main colour.
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, Color value);

    /// The texture property, empty when the material has none of that name.
    MaterialTexture GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, MaterialTexture texture) { _textures[property] = std::move(texture); }
    /// The main texture is the base map, "_BaseMap".
    static constexpr const char* kMainTexture = "_BaseMap";
    MaterialTexture GetMainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(MaterialTexture texture) { SetTexture(kMainTexture, std::move(texture)); }
    /// The texture a surface wearing the material shows: "_MainTex", else the base map, else the
    /// "_Mask" a whiteboard draws into; empty when it has none of them.
    MaterialTexture ShownTexture() const;

private:
    std::string _name;
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::map<std::string, MaterialTexture> _textures;
};

/// The material's name, or "None" for no material (for log lines).
std::string MaterialName(const std::shared_ptr<Material>& material);

