/*
 * Reads and writes mesh fields by name and registers the component that holds one. A name is first
 * compared with the built-in shapes and otherwise taken as a model file's path, which ReadModel
 * resolves, loads and remembers. Fields that name the same model share one mesh for as long as
 * something holds it. Writing gives back the mesh's name, so that name has to be one the reader
 * understands.
 */
#include "Platform/Rendering/MeshFilter.h"

#include "Platform/Content/ContentPaths.h"
#include "Platform/Models/ModelFile.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Serialization/ReadContext.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <map>

namespace {

/// The model file `name` of the project, read once while any node shows it.
std::shared_ptr<const Mesh> ReadModel(const std::string& name, ReadContext& context) {
    Result<ContentFile> file = ContentPaths::ResolveRead(name);
    if (!file)
        context.Fail("can't read the model file \"" + name + "\": " + file.error().ToString());
    // The prefix keeps a bundle entry and a file on disk with the same path from sharing a mesh.
    const std::string key = file->InBundle() ? "bundle:" + file->displayPath : file->file.string();
    // Weak pointers let a model go once its last user does. Its entry then stays behind expired,
    // and the next read replaces it.
    static std::map<std::string, std::weak_ptr<const Mesh>> read;
    if (auto it = read.find(key); it != read.end())
        if (std::shared_ptr<const Mesh> mesh = it->second.lock())
            return mesh;
    // A texture beside the model is named from the model's folder and read as any picture of
    // the content is: a name that leads out of the project or bundle is refused.
    const ModelFile::SidePicture sidePicture = [&name](const std::string& uri, const PictureLimits& limits) {
        // For the model "models/chair/chair.glb", the texture "../wood.png" becomes
        // "models/wood.png". The lambda holds `name` by reference, so it must not outlive this
        // call.
        const std::filesystem::path beside = (std::filesystem::path(name).parent_path() / uri).lexically_normal();
        return ReadContentPicture(beside.generic_string(), limits);
    };
    Result<Mesh> model = file->InBundle()
                             ? ModelFile::Read(std::span(reinterpret_cast<const std::uint8_t*>(file->entryBytes.data()),
                                                         file->entryBytes.size()),
                                               name, sidePicture)
                             : ModelFile::Read(file->file, sidePicture);
    if (!model)
        context.Fail("can't read the model file \"" + (file->InBundle() ? file->displayPath : name) +
                     "\": " + model.error().message);
    auto mesh = std::make_shared<Mesh>(std::move(*model));
    // The path becomes the name, because that is what the codec writes. A later field that finds
    // the mesh in the cache gets it with the name it was first read under.
    mesh->name = name;
    read[key] = mesh;
    return mesh;
}

}  // namespace

const ValueCodec& CodecOf<std::shared_ptr<const Mesh>>::Get() {
    static const ValueCodec codec = [] {
        ValueCodec c;
        c.kind = "a mesh (a built-in shape's name or a model file's path) or null";
        c.read = [](const nlohmann::json& value, void* field, ReadContext& context) {
            auto& out = *static_cast<std::shared_ptr<const Mesh>*>(field);
            if (value.is_null()) {
                out = nullptr;
                return;
            }
            if (!value.is_string())
                context.Fail("expected a mesh: a built-in shape (\"Cube\", \"Sphere\", \"Capsule\", \"Cylinder\", \"Plane\", "
                             "\"Quad\") or a model file's path, found " + JsonKindName(value));
            const std::string name = value.get<std::string>();
            // Shapes come first and must match exactly: "Cube" is the built-in cube, while "cube"
            // is looked for as a model file.
            for (const EnumName& shape : NamesOfEnum<PrimitiveShape>())
                if (shape.name == name) {
                    out = Primitives::Get(static_cast<PrimitiveShape>(shape.value));
                    return;
                }
            out = ReadModel(name, context);
        };
        c.write = [](const void* field, nlohmann::json& out) {
            const auto& mesh = *static_cast<const std::shared_ptr<const Mesh>*>(field);
            out = mesh ? nlohmann::json(mesh->name) : nlohmann::json(nullptr);
        };
        return c;
    }();
    return codec;
}

void RegisterMeshFilter(TypeRegistry& registry) {
    registry.Register<MeshFilter>("MeshFilter")
        .Describe("The mesh its node's mesh renderer draws: a built-in shape or a model file's meshes.")
        .Fields(VONTRA_FIELDS(mesh));
}
