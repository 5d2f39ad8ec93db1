#include "Platform/Models/ModelFile.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

Error Refused(std::string reason, ErrorCode code = ErrorCode::InvalidInput) { return Error{code, std::move(reason), {}}; }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The JSON part of a glTF file (the whole of a `.gltf`, the first chunk of a `.glb`); empty when
/// there is none to be found.
std::string_view GltfJson(std::span<const std::uint8_t> bytes, bool binary) {
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    if (!binary)
        return {chars, bytes.size()};
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    if (bytes.size() < 20 || word(0) != 0x46546C67u)  // "glTF"
        return {};
    const std::uint32_t length = word(12);
    if (word(16) != 0x4E4F534Au || length > bytes.size() - 20)  // "JSON"
        return {};
    return {chars + 20, length};
}

/// Refuses a glTF file whose accessors declare more elements than the limit or than their
/// buffer views hold, before the importer would reserve memory for them.
Error CheckGltfCounts(std::span<const std::uint8_t> bytes, bool binary) {
    const std::string_view text = GltfJson(bytes, binary);
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return Refused(binary ? "not a glTF binary file (its JSON chunk can't be read)" : "not a glTF file (it is not JSON)");
    const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json& accessors = document.contains("accessors") ? document["accessors"] : empty;
    const nlohmann::json& views = document.contains("bufferViews") ? document["bufferViews"] : empty;
    if (!accessors.is_array() || !views.is_array())
        return Refused("its \"accessors\" or \"bufferViews\" are not lists");
    for (std::size_t i = 0; i < accessors.size(); ++i) {
        const nlohmann::json& accessor = accessors[i];
        if (!accessor.is_object() || !accessor.contains("count") || !accessor["count"].is_number_unsigned())
            continue;  // the importer names what is wrong
        const auto count = accessor["count"].get<std::uint64_t>();
        if (count > ModelFile::kMaxElements * 3)
            return Refused("accessor " + std::to_string(i) + " declares " + std::to_string(count) + " elements (at most " +
                           std::to_string(ModelFile::kMaxElements * 3) + ")");
        if (!accessor.contains("bufferView") || !accessor["bufferView"].is_number_unsigned())
            continue;
        const auto view = accessor["bufferView"].get<std::uint64_t>();
        if (view >= views.size() || !views[view].is_object() || !views[view].contains("byteLength") ||
            !views[view]["byteLength"].is_number_unsigned())
            continue;
        const auto length = views[view]["byteLength"].get<std::uint64_t>();
        if (count > length)  // every element is at least a byte
            return Refused("accessor " + std::to_string(i) + " declares " + std::to_string(count) +
                           " elements in a buffer view of " + std::to_string(length) + " bytes");
    }
    return {};
}

Color32 PartColour(const aiMaterial* material) {
    aiColor4D colour(1, 1, 1, 1);
    // A file without materials gets the importer's grey default: it is drawn white instead, in
    // the renderer's material alone.
    if (material && material->GetName() == aiString(AI_DEFAULT_MATERIAL_NAME))
        material = nullptr;
    if (material && material->Get(AI_MATKEY_BASE_COLOR, colour) != AI_SUCCESS)
        material->Get(AI_MATKEY_COLOR_DIFFUSE, colour);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return Color32(byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a));
}

void AppendNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, Mesh& out) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    aiMatrix3x3 normalTransform(transform);
    normalTransform.Inverse().Transpose();
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
            continue;
        const Color32 part = PartColour(mesh.mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[mesh.mMaterialIndex] : nullptr);
        const auto first = static_cast<std::uint32_t>(out.vertices.size());
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = transform * mesh.mVertices[v];
            aiVector3D n = mesh.mNormals ? normalTransform * mesh.mNormals[v] : aiVector3D(0, 1, 0);
            n.Normalize();
            MeshVertex vertex;
            vertex.position = Vector3(p.x, p.y, p.z);
            vertex.normal = Vector3(n.x, n.y, n.z);
            if (mesh.mTextureCoords[0])
                vertex.uv = Vector2(mesh.mTextureCoords[0][v].x, mesh.mTextureCoords[0][v].y);
            vertex.color = part;
            if (mesh.mColors[0]) {
                const aiColor4D& c = mesh.mColors[0][v];
                auto times = [](std::uint8_t a, float b) { return static_cast<std::uint8_t>(std::lround(a * std::clamp(b, 0.0f, 1.0f))); };
                vertex.color = Color32(times(part.r, c.r), times(part.g, c.g), times(part.b, c.b), times(part.a, c.a));
            }
            out.vertices.push_back(vertex);
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            for (unsigned i = 0; i < 3; ++i)
                out.indices.push_back(first + face.mIndices[i]);
        }
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        AppendNode(scene, *node.mChildren[c], transform, out);
}

/// Counts what the scene holds, over every place its meshes are used.
std::size_t Count(const aiScene& scene, const aiNode& node, bool faces) {
    std::size_t total = 0;
    for (unsigned m = 0; m < node.mNumMeshes; ++m)
        total += faces ? scene.mMeshes[node.mMeshes[m]]->mNumFaces : scene.mMeshes[node.mMeshes[m]]->mNumVertices;
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        total += Count(scene, *node.mChildren[c], faces);
    return total;
}

constexpr unsigned kSteps = aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices |
                            aiProcess_SortByPType | aiProcess_ValidateDataStructure | aiProcess_MakeLeftHanded;

Result<Mesh> Take(Assimp::Importer& importer, const aiScene* scene) {
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        const char* error = importer.GetErrorString();
        return Refused(error && *error ? error : "it holds no model");
    }
    const std::size_t vertices = Count(*scene, *scene->mRootNode, false), faces = Count(*scene, *scene->mRootNode, true);
    if (vertices > ModelFile::kMaxElements || faces > ModelFile::kMaxElements)
        return Refused("it holds " + std::to_string(vertices) + " vertices and " + std::to_string(faces) +
                       " triangles (at most " + std::to_string(ModelFile::kMaxElements) + " of each)");
    if (faces == 0)
        return Refused("it holds no triangles");
    // The importer lets a glTF index past its positions through: such a triangle would make the
    // GPU read outside the mesh.
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            for (unsigned i = 0; i < mesh.mFaces[f].mNumIndices; ++i)
                if (mesh.mFaces[f].mIndices[i] >= mesh.mNumVertices)
                    return Refused("a triangle of mesh " + std::to_string(m) + " names vertex " +
                                   std::to_string(mesh.mFaces[f].mIndices[i]) + " of " + std::to_string(mesh.mNumVertices));
    }
    Mesh read;
    read.vertices.reserve(vertices);
    read.indices.reserve(faces * 3);
    AppendNode(*scene, *scene->mRootNode, aiMatrix4x4(), read);
    read.RecalculateBounds();
    return read;
}

/// The checks made before the importer runs: a known extension and, for glTF, sane counts.
Error Precheck(std::span<const std::uint8_t> bytes, const std::string& extension) {
    if (extension != ".gltf" && extension != ".glb" && extension != ".obj")
        return Refused("not a model file of a known format (glTF .gltf or .glb, OBJ .obj)", ErrorCode::Unsupported);
    if (bytes.size() > ModelFile::kMaxFileBytes)
        return Refused("the file is larger than " + std::to_string(ModelFile::kMaxFileBytes >> 20) + " MiB");
    if (bytes.empty())
        return Refused("the file is empty");
    return extension == ".obj" ? Error{} : CheckGltfCounts(bytes, extension == ".glb");
}

}  // namespace

namespace ModelFile {

Result<Mesh> Read(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return Refused("no such file", ErrorCode::NotFound);
    if (size > kMaxFileBytes)
        return Refused("the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof())
        return Refused("the file can't be read", ErrorCode::Io);
    if (Error refused = Precheck(bytes, Lower(path.extension().string())))
        return refused;
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    return Take(importer, importer.ReadFile(path.string(), kSteps));
}

Result<Mesh> Read(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    const std::string extension = Lower(std::filesystem::path(fileName).extension().string());
    if (Error refused = Precheck(bytes, extension))
        return refused;
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    return Take(importer, importer.ReadFileFromMemory(bytes.data(), bytes.size(), kSteps, extension.c_str() + 1));
}

}  // namespace ModelFile
