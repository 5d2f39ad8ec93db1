#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Rendering/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

struct DecodedPicture;
struct PictureLimits;

/// Model files: glTF 2.0 (`.gltf`, `.glb`) and OBJ (`.obj`). All the meshes of a file become one
/// mesh in the file's own space (each part moved by its node's transform), triangulated, with
/// smooth normals and each vertex in its part's material colour. A part whose material has a
/// base-colour texture keeps it in the mesh's parts: a picture inside the file (a `.glb`'s
/// image, a data URI) is decoded by the picture decoder, one beside it is opened through the
/// caller's `SidePicture`; each picture is decoded once, and all of them together stay within the
/// pixels one picture may have. A file larger than
/// `kMaxFileBytes`, or that declares or holds more than `kMaxElements` vertices or triangles, is
/// refused before it fills memory.
namespace ModelFile {

inline constexpr std::size_t kMaxFileBytes = 64u << 20;
inline constexpr std::size_t kMaxElements = 1'000'000;

/// Opens a texture that a model file names outside itself, by the name the file gives it (a glTF
/// URI's %XX escapes undone), and decodes it within `limits`; an error says why it can't (outside
/// the project, missing, not a picture, too large). Without one, such a texture is refused.
using SidePicture = std::function<Result<DecodedPicture>(const std::string& uri, const PictureLimits& limits)>;

/// Reads the model file at `path` (its buffers and materials beside it, its side textures through
/// `sidePicture`) into a mesh without a name; the error says why it can't be read.
Result<Mesh> Read(const std::filesystem::path& path, const SidePicture& sidePicture = {});
/// The same for a model file's bytes, its format told by the extension of `fileName`; a file
/// that needs side buffers can't be read this way.
Result<Mesh> Read(std::span<const std::uint8_t> bytes, const std::string& fileName, const SidePicture& sidePicture = {});

}  // namespace ModelFile
