/*
 * Looks up a material's named properties and turns scene JSON into materials, their textures and
 * references to their render targets. Reading a material field finds the definition by name,
 * builds the material once, keeps it in the document's assets and hands the same instance to later
 * fields. Picture files named by textures go through LocateProjectFile, which prefers a content
 * bundle's entry to a file on disk. The render texture codec reads its material through the
 * material codec, so it ends up with the very target that material holds. Code after each
 * context.Fail relies on that call not returning.
 */
#include "Platform/Rendering/Material.h"

#include "Platform/Content/ContentBundle.h"
#include "Platform/Core/SceneRunner.h"
#include "Platform/Rendering/MaterialCodec.h"
#include "Platform/Rendering/ProjectFile.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Serialization/ReadContext.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

std::string MaterialName(const std::shared_ptr<Material>& material) { return material ? material->GetName() : "None"; }

// The name itself is checked first, then the place it leads to on disk, because a link inside the
// folder can point elsewhere. On return either the entry is set or the path has been filled in,
// and callers test the entry first.
ProjectFileLocation LocateProjectFile(const std::string& name, const std::string& kind, ReadContext& context) {
    if (!IsSafeEntryName(name))
        context.Fail("the " + kind + " \"" + name +
                     "\" is not a path inside the project's folder (relative, with \"/\" between folders and no \"..\")");
    ProjectFileLocation location;
    // A bundle entry wins over a file of the same name on disk and needs no project folder, so
    // this comes before the runner is asked for one.
    if ((location.entry = ContentBundle::FindEntry(name)))
        return location;
    SceneRunner* runner = SceneRunner::Current();
    const std::string root = runner ? runner->ProjectRoot() : std::string();
    if (root.empty())
        context.Fail("the " + kind + " \"" + name + "\" can't be read: there is no project folder");
    location.path = std::filesystem::path(root) / name;
    std::error_code folderError, fileError;
    // weakly_canonical resolves links in the part of the path that exists and accepts a missing
    // tail, so a file that isn't there passes here and fails when it is loaded.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(root, folderError);
    const std::filesystem::path file = std::filesystem::weakly_canonical(location.path, fileError);
    // With the folder /p, the file /p/tex/a.png becomes tex/a.png and passes, while /q/a.png
    // becomes ../q/a.png and is refused. The whole first component is compared, so a file called
    // "..a.png" still passes. An empty result means that no relative path exists, as between two
    // drives.
    const std::filesystem::path inside = file.lexically_relative(folder);
    if (folderError || fileError || inside.empty() || *inside.begin() == "..")
        context.Fail("the " + kind + " \"" + name + "\" leads out of the project's folder");
    return location;
}

namespace {

// Both names stand for the `color` member. GetColor and SetColor share this test, so neither name
// becomes a key of `_colors`.
bool IsMainColour(const std::string& property) { return property == "_Color" || property == "_BaseColor"; }

/// The picture file a material's texture names by its path in the project.
std::shared_ptr<Texture2D> ReadProjectPicture(const std::string& name, ReadContext& context) {
    const ProjectFileLocation location = LocateProjectFile(name, "picture file", context);
    // The 1 by 1 texture is just something to load into. A new one is made on each call, so two
    // properties naming the same file hold separate pictures.
    auto picture = std::make_shared<Texture2D>(1, 1);
    std::string reason;
    if (location.entry) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(location.entry->bytes.data());
        if (!picture->LoadImage(std::span<const std::uint8_t>(bytes, location.entry->bytes.size()), reason))
            context.Fail("can't read the picture file \"" + location.entry->displayPath + "\": " + reason);
        return picture;
    }
    if (!picture->LoadImage(location.path, reason))
        context.Fail("can't read the picture file \"" + name + "\": " + reason);
    return picture;
}

/// A texture of a material definition: a render target or a picture, of a size and filled with
/// one colour (`{"renderTexture": [64, 64], "fill": "#553311FF"}`, `{"texture": [w, h]}`), or
/// holding a picture file of the project (`{"texture": "textures/dirt.png"}`).
MaterialTexture ReadMaterialTexture(const nlohmann::json& value, ReadContext& context) {
    if (!value.is_object())
        context.Fail("expected a texture ({\"renderTexture\": [w, h]} or {\"texture\": [w, h]}), found " + JsonKindName(value));
    CheckKeys(value, context, {"renderTexture", "texture", "fill"}, "a material's texture");
    const bool render = value.contains("renderTexture");
    // Equal answers mean that both keys are there or neither is, and both cases are refused.
    if (render == value.contains("texture"))
        context.Fail("a material's texture is either a \"renderTexture\" or a \"texture\"");
    const nlohmann::json& size = render ? value["renderTexture"] : value["texture"];
    MaterialTexture texture;
    if (size.is_string()) {
        if (value.contains("fill"))
            context.Fail("a texture read from a picture file has no \"fill\"");
        // The key is pushed so that a failure to read the picture is reported at it rather than at
        // the texture object around it.
        context.Push(render ? "renderTexture" : "texture");
        std::shared_ptr<Texture2D> picture = ReadProjectPicture(size.get<std::string>(), context);
        context.Pop();
        if (!render) {
            texture.picture = std::move(picture);
            return texture;
        }
        // A render target can start out from a picture file: it takes the picture's size and a
        // copy of its pixels, and the loaded picture itself is released on return.
        texture.renderTarget = std::make_shared<RenderTexture>(picture->width(), picture->height(), 0);
        texture.renderTarget->pixels() = picture->GetPixels32();
        return texture;
    }
    // The order of the tests matters: the array and its length come before the indexing, and the
    // number types before get<int>. The bounds are inclusive, so [8192, 1] passes and [0, 64]
    // fails.
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
        size[0].get<int>() < 1 || size[1].get<int>() < 1 || size[0].get<int>() > 8192 || size[1].get<int>() > 8192)
        context.Fail("a texture's size is two whole numbers from 1 to 8192, or a picture file of the project");
    // Without a "fill" the texture is opaque white.
    Color32 fill(255, 255, 255, 255);
    if (value.contains("fill"))
        fill = Color32::FromColor(ReadWith<Color>(value["fill"], context));
    const int width = size[0].get<int>();
    const int height = size[1].get<int>();
    if (render) {
        texture.renderTarget = std::make_shared<RenderTexture>(width, height, 0);
        std::fill(texture.renderTarget->pixels().begin(), texture.renderTarget->pixels().end(), fill);
    } else {
        texture.picture = std::make_shared<Texture2D>(width, height);
        // One colour per pixel: [64, 32] makes a vector of 2048.
        texture.picture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(width) * height, fill));
    }
    return texture;
}

}  // namespace

float Material::GetFloat(const std::string& property) const {
    // Looking up with find rather than [] keeps a query from adding the property. A missing
    // property and a stored 0 both give 0, and HasFloat tells them apart.
    auto found = _floats.find(property);
    return found == _floats.end() ? 0.0f : found->second;
}

Color Material::GetColor(const std::string& property) const {
    if (IsMainColour(property))
        return color;
    // A missing colour comes back as Color::clear(), not as the white that the main colour starts
    // with.
    auto found = _colors.find(property);
    return found == _colors.end() ? Color::clear() : found->second;
}

void Material::SetColor(const std::string& property, Color value) {
    if (IsMainColour(property))
        color = value;
    else
        _colors[property] = value;
}

// The returned copy shares ownership of the textures: drawing into its render target changes what
// the material shows, while resetting the copy's pointers does not.
MaterialTexture Material::GetTexture(const std::string& property) const {
    auto found = _textures.find(property);
    return found == _textures.end() ? MaterialTexture{} : found->second;
}

MaterialTexture Material::ShownTexture() const {
    // The first property with something in it wins. One stored with an empty texture counts as
    // missing, and the search goes on.
    for (const char* property : {"_MainTex", kMainTexture, "_Mask"})
        if (MaterialTexture texture = GetTexture(property))
            return texture;
    return {};
}

// The codec is built on the first call and shared afterwards. Its read and write get the field as
// an untyped pointer, which must point to a std::shared_ptr<Material>.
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
            // A named material needs a context that carries document assets; a null field has
            // already returned without them.
            DocumentAssets& assets = *context.Assets();
            // This is a reference into the map, so assigning `made` below is what stores the
            // material. The "materials/" prefix marks the entry as a Material, which the cast back
            // from void at the end depends on.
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
                // The main colour is read before the groups, so a "_Color" or "_BaseColor" under
                // "colors" overrides it.
                if (fields.contains("color"))
                    material->color = ReadWith<Color>(fields["color"], context);
                for (const char* group : {"floats", "colors", "textures"}) {
                    if (!fields.contains(group))
                        continue;
                    if (!fields[group].is_object())
                        context.Fail(std::string("a material's \"") + group + "\" is an object of named properties");
                    for (const auto& [property, value] : fields[group].items()) {
                        // Where in the material: ".../material/textures/_BaseMap".
                        context.Push(group);
                        context.Push(property);
                        // The first letters of the three group names differ, so one letter is
                        // enough to pick the reader. A new group needs a letter of its own or
                        // another test.
                        if (group[0] == 'f')
                            material->SetFloat(property, ReadWith<float>(value, context));
                        else if (group[0] == 'c')
                            material->SetColor(property, ReadWith<Color>(value, context));
                        else
                            material->SetTexture(property, ReadMaterialTexture(value, context));
                        context.Pop();
                        context.Pop();
                    }
                }
                // Stored once every property has been read: a definition that fails leaves the
                // entry null, so no half-built material is handed out.
                made = material;
            }
            out = std::static_pointer_cast<Material>(made);
        };
        c.write = [](const void* field, nlohmann::json& out) {
            const auto& material = *static_cast<const std::shared_ptr<Material>*>(field);
            // The name alone is written. The material's colours and properties belong to its
            // definition, not to the field.
            out = material ? nlohmann::json(material->GetName()) : nlohmann::json(nullptr);
        };
        return c;
    }();
    return codec;
}

const ValueCodec& CodecOf<std::shared_ptr<RenderTexture>>::Get() {
    static const ValueCodec codec = [] {
        ValueCodec c;
        c.kind = "a render texture ({\"material\": name, \"texture\": property} naming a render texture of one of the "
                 "scene's \"materials\") or null";
        c.read = [](const nlohmann::json& value, void* field, ReadContext& context) {
            auto& out = *static_cast<std::shared_ptr<RenderTexture>*>(field);
            if (value.is_null()) {
                out = nullptr;
                return;
            }
            if (!value.is_object())
                context.Fail("expected a render texture of a material, {\"material\": \"Video\", \"texture\": \"_MainTex\"}, found " +
                             JsonKindName(value));
            CheckKeys(value, context, {"material", "texture"}, "a render texture");
            // "texture" has to be checked for text here, while the type of "material" is left to
            // the material codec.
            if (!value.contains("material") || !value.contains("texture") || !value["texture"].is_string())
                context.Fail("a render texture names a material (\"material\") and its texture property (\"texture\", a text)");
            context.Push("material");
            const std::shared_ptr<Material> material = ReadWith<std::shared_ptr<Material>>(value["material"], context);
            context.Pop();
            // Null is a valid material field and gets through the codec, so it has to be refused
            // before the material is used.
            if (!material)
                context.Fail("a render texture names a material, not null");
            const std::string property = value["texture"].get<std::string>();
            const MaterialTexture texture = material->GetTexture(property);
            // A property the material lacks and one that holds a picture both end here; the
            // message tells them apart.
            if (!texture.renderTarget)
                context.Fail("the material \"" + material->GetName() + "\" has no render texture \"" + property + "\"" +
                             (texture ? " (it is a picture)" : ""));
            out = texture.renderTarget;
        };
        // A render texture made at run time belongs to no material: it is written by its size.
        c.write = [](const void* field, nlohmann::json& out) {
            const auto& texture = *static_cast<const std::shared_ptr<RenderTexture>*>(field);
            // A target of 64 by 32 is written as {"renderTexture": [64, 32]}.
            out = texture ? nlohmann::json{{"renderTexture", {texture->width(), texture->height()}}} : nlohmann::json(nullptr);
        };
        return c;
    }();
    return codec;
}
