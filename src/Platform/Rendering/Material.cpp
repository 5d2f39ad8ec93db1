#include "Platform/Rendering/Material.h"

#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/ReadContext.h"

#include <nlohmann/json.hpp>

#include <algorithm>

std::string MaterialName(const std::shared_ptr<Material>& material) { return material ? material->GetName() : "None"; }

namespace {

bool IsMainColour(const std::string& property) { return property == "_Color" || property == "_BaseColor"; }

/// A texture of a material definition: a render target of a size, filled with one colour
/// (`{"renderTexture": [64, 64], "fill": "#553311FF"}`) or a picture of a size (`"texture"`).
MaterialTexture ReadMaterialTexture(const nlohmann::json& value, ReadContext& context) {
    if (!value.is_object())
        context.Fail("expected a texture ({\"renderTexture\": [w, h]} or {\"texture\": [w, h]}), found " + JsonKindName(value));
    CheckKeys(value, context, {"renderTexture", "texture", "fill"}, "a material's texture");
    const bool render = value.contains("renderTexture");
    if (render == value.contains("texture"))
        context.Fail("a material's texture is either a \"renderTexture\" or a \"texture\"");
    const nlohmann::json& size = render ? value["renderTexture"] : value["texture"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
        size[0].get<int>() < 1 || size[1].get<int>() < 1 || size[0].get<int>() > 8192 || size[1].get<int>() > 8192)
        context.Fail("a texture's size is two whole numbers from 1 to 8192");
    Color32 fill(255, 255, 255, 255);
    if (value.contains("fill"))
        fill = Color32::FromColor(ReadWith<Color>(value["fill"], context));
    MaterialTexture texture;
    const int width = size[0].get<int>();
    const int height = size[1].get<int>();
    if (render) {
        texture.renderTarget = std::make_shared<RenderTexture>(width, height, 0);
        std::fill(texture.renderTarget->pixels().begin(), texture.renderTarget->pixels().end(), fill);
    } else {
        texture.picture = std::make_shared<Texture2D>(width, height);
        texture.picture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(width) * height, fill));
    }
    return texture;
}

}  // namespace

float Material::GetFloat(const std::string& property) const {
    auto found = _floats.find(property);
    return found == _floats.end() ? 0.0f : found->second;
}

Color Material::GetColor(const std::string& property) const {
    if (IsMainColour(property))
        return color;
    auto found = _colors.find(property);
    return found == _colors.end() ? Color::clear() : found->second;
}

void Material::SetColor(const std::string& property, Color value) {
    if (IsMainColour(property))
        color = value;
    else
        _colors[property] = value;
}

MaterialTexture Material::GetTexture(const std::string& property) const {
    auto found = _textures.find(property);
    return found == _textures.end() ? MaterialTexture{} : found->second;
}

const ValueCodec& CodecOf<std::shared_ptr<Material>>::Get() {
    static const ValueCodec codec = [] {
        ValueCodec c;
        c.kind = "a material (the name of one of the scene's \"materials\") or null";
        c.read = [](const nlohmann::json& value, void* field, ReadContext& context) {
            auto& out = *static_cast<std::shared_ptr<Material>*>(field);
            if (value.is_null()) {
                out = nullptr;
                return;
            }
            if (!value.is_string())
                context.Fail("expected a material's name, found " + JsonKindName(value));
            const std::string name = value.get<std::string>();
            DocumentAssets& assets = *context.Assets();
            std::shared_ptr<void>& made = assets.made["materials/" + name];
            if (!made) {
                const auto& definitions = assets.definitions["materials"];
                auto definition = definitions.find(name);
                if (definition == definitions.end())
                    context.Fail("no material named \"" + name + "\" in the scene's \"materials\"");
                auto material = std::make_shared<Material>(name);
                if (!definition->second.is_object())
                    context.Fail("the material \"" + name + "\" is not an object");
                const nlohmann::json& fields = definition->second;
                CheckKeys(fields, context, {"color", "floats", "colors", "textures"}, "a material");
                if (fields.contains("color"))
                    material->color = ReadWith<Color>(fields["color"], context);
                for (const char* group : {"floats", "colors", "textures"}) {
                    if (!fields.contains(group))
                        continue;
                    if (!fields[group].is_object())
                        context.Fail(std::string("a material's \"") + group + "\" is an object of named properties");
                    for (const auto& [property, value] : fields[group].items()) {
                        if (group[0] == 'f')
                            material->SetFloat(property, ReadWith<float>(value, context));
                        else if (group[0] == 'c')
                            material->SetColor(property, ReadWith<Color>(value, context));
                        else
                            material->SetTexture(property, ReadMaterialTexture(value, context));
                    }
                }
                made = material;
            }
            out = std::static_pointer_cast<Material>(made);
        };
        c.write = [](const void* field, nlohmann::json& out) {
            const auto& material = *static_cast<const std::shared_ptr<Material>*>(field);
            out = material ? nlohmann::json(material->GetName()) : nlohmann::json(nullptr);
        };
        return c;
    }();
    return codec;
}
