/*
 * Reads a glTF or OBJ model into a single Mesh, with its base-colour pictures decoded. Both Read
 * overloads run Precheck on the raw bytes, let Assimp import them, and hand the scene to Take.
 * Take checks sizes and indices first, then ReadPictures fills a map from material index to
 * texture, and AppendNode walks the node tree, copying each mesh in with its node's transform
 * applied. The order matters: AppendNode trusts the indices and looks up the pictures. A refusal
 * at any step ends the reading with a reason and no mesh.
 */
#include "Platform/Models/ModelFile.h"

#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/Texture.h"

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
#include <map>
#include <vector>

namespace {

Error Refused(std::string reason, ErrorCode code = ErrorCode::InvalidInput) { return Error{code, std::move(reason), {}}; }

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The JSON part of a glTF file (the whole of a `.gltf`, the first chunk of a `.glb`); empty when
/// there is none to be found.
std::string_view GltfJson(std::span<const std::uint8_t> bytes, bool binary) {
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    if (!binary)
        return {chars, bytes.size()};
    // Copies the four bytes, since the data needn't be aligned for a 32-bit read. The file's words
    // are little-endian and are taken as they lie, so this expects a little-endian machine.
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    // 20 bytes are the 12-byte file header plus the first chunk's length and type; with fewer, the
    // reads at 12 and 16 would run past the end.
    if (bytes.size() < 20 || word(0) != 0x46546C67u)  // "glTF"
        return {};
    const std::uint32_t length = word(12);
    // Comparing with size - 20 can't wrap, as the size is at least 20 here; length + 20 could
    // overflow 32 bits.
    if (word(16) != 0x4E4F534Au || length > bytes.size() - 20)  // "JSON"
        return {};
    return {chars + 20, length};
}

/// Refuses a glTF file whose accessors declare more elements than the limit or than their
/// buffer views hold, before the importer would reserve memory for them.
Error CheckGltfCounts(std::span<const std::uint8_t> bytes, bool binary) {
    const std::string_view text = GltfJson(bytes, binary);
    // The last argument makes a syntax error give a discarded value instead of an exception. The
    // empty text GltfJson returns for a bad header is discarded as well, and so ends in the same
    // refusal.
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return Refused(binary ? "not a glTF binary file (its JSON chunk can't be read)" : "not a glTF file (it is not JSON)");
    const nlohmann::json empty = nlohmann::json::array();
    // The document is const, where operator[] may be used only on a key that exists; a missing
    // list therefore counts as an empty one.
    const nlohmann::json& accessors = document.contains("accessors") ? document["accessors"] : empty;
    const nlohmann::json& views = document.contains("bufferViews") ? document["bufferViews"] : empty;
    if (!accessors.is_array() || !views.is_array())
        return Refused("its \"accessors\" or \"bufferViews\" are not lists");
    for (std::size_t i = 0; i < accessors.size(); ++i) {
        const nlohmann::json& accessor = accessors[i];
        if (!accessor.is_object() || !accessor.contains("count") || !accessor["count"].is_number_unsigned())
            continue;  // the importer names what is wrong
        const auto count = accessor["count"].get<std::uint64_t>();
        // Three times the limit, because an index accessor lists three elements for each triangle.
        if (count > ModelFile::kMaxElements * 3)
            return Refused("accessor " + std::to_string(i) + " declares " + std::to_string(count) + " elements (at most " +
                           std::to_string(ModelFile::kMaxElements * 3) + ")");
        // An accessor without a buffer view has no length to compare with, so the limit above is
        // its whole check.
        if (!accessor.contains("bufferView") || !accessor["bufferView"].is_number_unsigned())
            continue;
        const auto view = accessor["bufferView"].get<std::uint64_t>();
        if (view >= views.size() || !views[view].is_object() || !views[view].contains("byteLength") ||
            !views[view]["byteLength"].is_number_unsigned())
            continue;
        const auto length = views[view]["byteLength"].get<std::uint64_t>();
        // For example, 1000 elements in a view of 500 bytes are refused.
        if (count > length)  // every element is at least a byte
            return Refused("accessor " + std::to_string(i) + " declares " + std::to_string(count) +
                           " elements in a buffer view of " + std::to_string(length) + " bytes");
    }
    return {};
}

// The colour that AppendNode gives a mesh's vertices. Without a material it is white, which leaves
// vertex colours unchanged when they are multiplied by it.
Color32 PartColour(const aiMaterial* material) {
    aiColor4D colour(1, 1, 1, 1);
    // A file without materials gets the importer's grey default: it is drawn white instead, in
    // the renderer's material alone.
    if (material && material->GetName() == aiString(AI_DEFAULT_MATERIAL_NAME))
        material = nullptr;
    // The base colour comes first, and the diffuse colour stands in for materials without one.
    // With neither, the white set above stays.
    if (material && material->Get(AI_MATKEY_BASE_COLOR, colour) != AI_SUCCESS)
        material->Get(AI_MATKEY_COLOR_DIFFUSE, colour);
    // Clamped before scaling, so a value outside 0 to 1 can't wrap in the byte; 0.5 gives 127.5,
    // rounded to 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return Color32(byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a));
}

/// The pictures of a file's materials: each material's base-colour texture, decoded once.
using MaterialPictures = std::map<unsigned, std::shared_ptr<Texture2D>>;

/// Starts a run of `out`'s triangles showing `picture`, or lengthens the last one when it shows
/// the same.
void AddPart(Mesh& out, std::uint32_t firstIndex, const std::shared_ptr<Texture2D>& picture) {
    // The run is whatever was appended since firstIndex: 36 indices with firstIndex 24 make a run
    // of 12. It must be called right after a mesh's indices are added, before the next mesh adds
    // its own.
    const auto count = static_cast<std::uint32_t>(out.indices.size()) - firstIndex;
    if (count == 0)
        return;
    // Lengthening is right only because runs follow each other without a gap. The pointers are
    // compared, so two materials merge when ReadPictures gave them the same texture.
    if (!out.parts.empty() && out.parts.back().baseMap == picture)
        out.parts.back().indexCount += count;
    else
        out.parts.push_back(MeshPart{firstIndex, count, picture});
}

// Appends the node's meshes and then its children's, depth first. A mesh used by several nodes is
// copied once for each, with that node's transform.
void AppendNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, const MaterialPictures& pictures,
                Mesh& out) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    // Normals need the inverse transpose to stay perpendicular under uneven scale. Scaling x by 2
    // must turn (1, 1, 0) towards (0.5, 1, 0), where the plain matrix would give (2, 1, 0). Both
    // calls change the matrix in place.
    aiMatrix3x3 normalTransform(transform);
    normalTransform.Inverse().Transpose();
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
            continue;
        const Color32 part = PartColour(mesh.mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[mesh.mMaterialIndex] : nullptr);
        // The mesh's indices count from its own first vertex, so this offset is added to each:
        // with 24 vertices already in `out`, index 2 becomes 26.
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
            // Vertex colours tint the material's colour: a part value of 200 and a vertex value of
            // 0.5 give 100.
            if (mesh.mColors[0]) {
                const aiColor4D& c = mesh.mColors[0][v];
                auto times = [](std::uint8_t a, float b) { return static_cast<std::uint8_t>(std::lround(a * std::clamp(b, 0.0f, 1.0f))); };
                vertex.color = Color32(times(part.r, c.r), times(part.g, c.g), times(part.b, c.b), times(part.a, c.a));
            }
            out.vertices.push_back(vertex);
        }
        const auto firstIndex = static_cast<std::uint32_t>(out.indices.size());
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            for (unsigned i = 0; i < 3; ++i)
                out.indices.push_back(first + face.mIndices[i]);
        }
        const auto picture = pictures.find(mesh.mMaterialIndex);
        AddPart(out, firstIndex, picture == pictures.end() ? nullptr : picture->second);
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        AppendNode(scene, *node.mChildren[c], transform, pictures, out);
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

// Triangulate splits larger polygons, and SortByPType puts points, lines and triangles in separate
// meshes, which lets AppendNode skip a whole mesh by its type. Smooth normals are made for meshes
// that bring none.
constexpr unsigned kSteps = aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices |
                            aiProcess_SortByPType | aiProcess_ValidateDataStructure | aiProcess_MakeLeftHanded;

/// The picture of a texture inside the file: compressed (PNG, JPEG…) through the picture
/// decoder and its limits, or raw texels within the same pixel limit.
Result<DecodedPicture> EmbeddedPicture(const aiTexture& texture, const PictureLimits& limits) {
    // A height of 0 marks a compressed picture, whose width is then its size in bytes.
    if (texture.mHeight == 0)
        return DecodePicture(std::span(reinterpret_cast<const std::uint8_t*>(texture.pcData), texture.mWidth), limits);
    // Widened to 64 bits first: 65,536 by 65,536 would come out as 0 in 32 bits and pass.
    if (static_cast<std::uint64_t>(texture.mWidth) * texture.mHeight > limits.maxPixels)
        return Error{ErrorCode::InvalidInput, PixelLimitReason(texture.mWidth, texture.mHeight, limits), ""};
    DecodedPicture picture;
    picture.width = static_cast<int>(texture.mWidth);
    picture.height = static_cast<int>(texture.mHeight);
    picture.pixels.reserve(static_cast<std::size_t>(texture.mWidth) * texture.mHeight);
    for (std::size_t i = 0; i < static_cast<std::size_t>(texture.mWidth) * texture.mHeight; ++i) {
        const aiTexel& t = texture.pcData[i];
        picture.pixels.emplace_back(t.r, t.g, t.b, t.a);
    }
    return picture;
}

/// Decodes the base-colour texture of every material that has one and that a mesh uses, each
/// picture once; together they may have as many pixels as one picture may.
Error ReadPictures(const aiScene& scene, const ModelFile::SidePicture& sidePicture, MaterialPictures& pictures) {
    const PictureLimits whole = PictureLimits::FromSettings();
    PictureLimits limits = whole;  // what is left for the next picture
    std::map<std::string, std::shared_ptr<Texture2D>> byName;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const unsigned index = scene.mMeshes[m]->mMaterialIndex;
        // A material shared by several meshes is handled once. An index beyond the materials gets
        // no entry, which AppendNode takes as no picture.
        if (index >= scene.mNumMaterials || pictures.contains(index))
            continue;
        const aiMaterial& material = *scene.mMaterials[index];
        aiString path;
        if (material.GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
            material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS) {
            // The null entry records that this material was looked at and has no texture.
            pictures[index] = nullptr;
            continue;
        }
        const std::string name = path.C_Str();
        // Materials naming the same picture share one texture, and its pixels are charged to the
        // limit once.
        if (auto known = byName.find(name); known != byName.end()) {
            pictures[index] = known->second;
            continue;
        }
        Result<DecodedPicture> picture = Error{};
        // Embedded pictures are looked for first. A name starting with '*' refers to one inside
        // the file, so when it isn't found it is refused and not passed to the opener as a file
        // name.
        if (const aiTexture* embedded = scene.GetEmbeddedTexture(path.C_Str()))
            picture = EmbeddedPicture(*embedded, limits);
        else if (!name.empty() && name[0] == '*')
            picture = Error{ErrorCode::InvalidInput, "the file holds no such picture", ""};
        else if (!sidePicture)
            picture = Error{ErrorCode::InvalidInput, "a picture outside the file can't be read here", ""};
        else
            picture = sidePicture(name, limits);
        if (!picture) {
            const std::string which = !name.empty() && name[0] == '*' ? "the embedded texture " + name.substr(1)
                                                                      : "the texture \"" + name + "\"";
            std::string reason = which + " of material \"" + material.GetName().C_Str() + "\" can't be read: " + picture.error().message;
            // Explains a refusal that may come from earlier pictures having used up part of the
            // shared limit.
            if (limits.maxPixels < whole.maxPixels)
                reason += " (the model's textures together may have " + std::to_string(whole.maxPixels) +
                          " pixels, and the ones before it have " + std::to_string(whole.maxPixels - limits.maxPixels) + ")";
            return Refused(std::move(reason));
        }
        // With a limit of 10,000,000 pixels, a 2048 by 2048 picture leaves 5,805,696 for the rest.
        // The min keeps the unsigned value from wrapping below 0.
        limits.maxPixels -= std::min<std::uint64_t>(limits.maxPixels, static_cast<std::uint64_t>(picture->width) * picture->height);
        auto texture = std::make_shared<Texture2D>(1, 1);
        texture->LoadImage(std::move(*picture));
        byName[name] = texture;
        pictures[index] = std::move(texture);
    }
    return {};
}

/// The file name a glTF URI stands for: each %XX escape becomes its byte. An error for an escape
/// cut short or one that stands for NUL.
Result<std::string> UnescapedUri(const std::string& uri) {
    std::string name;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            name += uri[i];
            continue;
        }
        // The value of the hex digit at a position, or -1 for another character or a position past
        // the end.
        auto digit = [&](std::size_t at) {
            const char c = at < uri.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(uri[at]))) : '\0';
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int high = digit(i + 1), low = digit(i + 2);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return Error{ErrorCode::InvalidInput, "the URI holds an escape that is not %XX, or %00", ""};
        // In "a%20b" the digits 2 and 0 give 32, a space. The index skips both digits here, and
        // the loop steps over the '%'.
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return name;
}

/// The opener of side pictures for a file of `extension`: glTF names them by URI, so the
/// caller's opener is given the file name the URI stands for.
ModelFile::SidePicture SidePictureFor(const std::string& extension, const ModelFile::SidePicture& sidePicture) {
    // An empty opener is returned unwrapped: inside the lambda it would look present to
    // ReadPictures and then be called.
    if (!sidePicture || (extension != ".gltf" && extension != ".glb"))
        return sidePicture;
    // Holds a reference to the caller's opener, so the result must not outlive it. Both Read
    // overloads use it within the one call to Take.
    return [&sidePicture](const std::string& uri, const PictureLimits& limits) -> Result<DecodedPicture> {
        Result<std::string> name = UnescapedUri(uri);
        if (!name)
            return name.error();
        return sidePicture(*name, limits);
    };
}

// The importer owns the scene and must live until this returns. The mesh keeps no pointer into the
// scene, since vertices and pictures are copied out.
Result<Mesh> Take(Assimp::Importer& importer, const aiScene* scene, const ModelFile::SidePicture& sidePicture) {
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        const char* error = importer.GetErrorString();
        return Refused(error && *error ? error : "it holds no model");
    }
    // Checked before ReadPictures and the reserves below, so an oversized model is refused before
    // memory is taken for its mesh.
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
        // AppendNode adds its offset to the indices without checking them. In a mesh of 4 vertices
        // the highest index allowed is 3.
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            for (unsigned i = 0; i < mesh.mFaces[f].mNumIndices; ++i)
                if (mesh.mFaces[f].mIndices[i] >= mesh.mNumVertices)
                    return Refused("a triangle of mesh " + std::to_string(m) + " names vertex " +
                                   std::to_string(mesh.mFaces[f].mIndices[i]) + " of " + std::to_string(mesh.mNumVertices));
    }
    MaterialPictures pictures;
    if (Error refused = ReadPictures(*scene, sidePicture, pictures))
        return refused;
    Mesh read;
    read.vertices.reserve(vertices);
    read.indices.reserve(faces * 3);
    AppendNode(*scene, *scene->mRootNode, aiMatrix4x4(), pictures, read);
    // When no part has a picture, the list says nothing that the mesh as a whole doesn't, so it is
    // left empty.
    if (std::none_of(read.parts.begin(), read.parts.end(), [](const MeshPart& part) { return part.baseMap != nullptr; }))
        read.parts.clear();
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

Result<Mesh> Read(const std::filesystem::path& path, const SidePicture& sidePicture) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return Refused("no such file", ErrorCode::NotFound);
    // Asked of the file system first, so a file that is too large is never loaded.
    if (size > kMaxFileBytes)
        return Refused("the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Tells a file that couldn't be opened from an empty one; both leave `bytes` empty.
    if (!file && !file.eof())
        return Refused("the file can't be read", ErrorCode::Io);
    const std::string extension = Lower(path.extension().string());
    if (Error refused = Precheck(bytes, extension))
        return refused;
    Assimp::Importer importer;
    // Has the sort by type drop points and lines. Count takes every face, so a model of lines
    // alone would otherwise get past Take's check for triangles.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Imports by path, not from the bytes just checked, so that the importer can find files lying
    // beside the model, such as a glTF's buffers or an OBJ's materials.
    return Take(importer, importer.ReadFile(path.string(), kSteps), SidePictureFor(extension, sidePicture));
}

Result<Mesh> Read(std::span<const std::uint8_t> bytes, const std::string& fileName, const SidePicture& sidePicture) {
    const std::string extension = Lower(std::filesystem::path(fileName).extension().string());
    if (Error refused = Precheck(bytes, extension))
        return refused;
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // The importer wants the format hint without its dot. Precheck has accepted the extension by
    // now, so there is a dot to skip.
    return Take(importer, importer.ReadFileFromMemory(bytes.data(), bytes.size(), kSteps, extension.c_str() + 1),
                SidePictureFor(extension, sidePicture));
}

}  // namespace ModelFile
