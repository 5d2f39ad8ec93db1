#include "Platform/Rendering/Material.h"

#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Serialization/ReadContext.h"

#include <nlohmann/json.hpp>

std::string MaterialName(const std::shared_ptr<Material>& material) { return material ? material->GetName() : "None"; }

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
                CheckKeys(definition->second, context, {"color"}, "a material");
                if (definition->second.contains("color"))
                    material->color = ReadWith<Color>(definition->second["color"], context);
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
