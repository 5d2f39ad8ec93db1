#pragma once

#include "Platform/Core/Error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

/// A file that scene content may read: an entry of an open content bundle, or a file of the
/// project's folder or of the streaming-assets folder.
struct ContentFile {
    /// The file on disk; empty for a bundle entry.
    std::filesystem::path file;
    /// The entry's bytes when it comes from a bundle.
    std::string entryBytes;
    /// A name for messages: "bundle:entry" or the file's path.
    std::string displayPath;

    bool InBundle() const { return file.empty(); }
    /// The bytes, read whole. Refused, naming the limit, when there are more than `maxBytes`
    /// (before anything is read from a file), and with the system's reason when the file can't
    /// be read.
    Result<std::string> ReadBytes(std::uint64_t maxBytes) const;
};

/// The one way from a path that scene data names (a texture, a sprite, a clip, a model, a
/// store) to a file. Content from the network never reaches the device's files through it:
///
/// - a read is served by the newest open bundle that has the entry, else by the project's
///   folder, else by the streaming-assets folder;
/// - a write goes only to the streaming-assets folder.
///
/// A name is relative, with "/" between folders and no "..", backslash or drive letter; an
/// absolute path is accepted only when it lies inside one of those folders. Symbolic links
/// are followed before the check, so no link leads out. Only regular files are read (a FIFO or
/// a device never is). Every refusal is an error whose text names the path.
namespace ContentPaths {

/// Where `name` is read from, or why it may not be. `sceneFolder` is the folder of the scene
/// file on disk that names it (none for a bundle's scene): a relative name is looked for beside
/// that scene first, and stays inside its folder there as it does in the others.
Result<ContentFile> ResolveRead(std::string_view name, const std::filesystem::path& sceneFolder = {});

/// The file of the streaming-assets folder that `name` is written to (its folder exists), or
/// why it may not be.
Result<std::filesystem::path> ResolveWrite(std::string_view name);

}  // namespace ContentPaths
