#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Rendering/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

/// Model files: glTF 2.0 (`.gltf`, `.glb`) and OBJ (`.obj`). All the meshes of a file become one
/// mesh in the file's own space (each part moved by its node's transform), triangulated, with
/// smooth normals and each vertex in its part's material colour. A file larger than
/// `kMaxFileBytes`, or that declares or holds more than `kMaxElements` vertices or triangles, is
/// refused before it fills memory.
namespace ModelFile {

inline constexpr std::size_t kMaxFileBytes = 64u << 20;
inline constexpr std::size_t kMaxElements = 1'000'000;

/// Reads the model file at `path` (its side files — buffers, pictures, materials — beside it)
/// into a mesh without a name; the error says why it can't be read.
Result<Mesh> Read(const std::filesystem::path& path);
/// The same for a model file's bytes, its format told by the extension of `fileName`; a file
/// that needs side files can't be read this way.
Result<Mesh> Read(std::span<const std::uint8_t> bytes, const std::string& fileName);

}  // namespace ModelFile
