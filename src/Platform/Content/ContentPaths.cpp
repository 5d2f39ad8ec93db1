/*
 * Decides which file or bundle entry a path from scene content stands for, and reads it under a
 * size limit. ResolveRead tries the scene's folder, the open bundles, the project's folder and the
 * streaming-assets folder in that order, and the first place that has the name settles the matter,
 * by success or by refusal. ResolveWrite considers the streaming-assets folder alone. The
 * resulting ContentFile holds either a disk path or an entry's bytes, and ReadBytes handles both.
 */
#include "Platform/Content/ContentPaths.h"

#include "Platform/Content/ContentBundle.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Services/Application.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

namespace {

Error Refused(std::string_view name, const std::string& why) {
    return Error{ErrorCode::InvalidInput, "the path \"" + std::string(name) + "\" " + why, ""};
}

std::filesystem::path ProjectFolder() { return SceneManager::GetProjectRoot(); }

/// The folder with every link followed; empty when it doesn't exist.
std::filesystem::path RealFolder(const std::filesystem::path& folder) {
    if (folder.empty())
        return {};
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(folder, error);
    return error ? std::filesystem::path() : real;
}

/// True when `path` (links followed) lies inside the real folder `folder`.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    if (folder.empty())
        return false;
    std::error_code error;
    // weakly_canonical also takes a path whose last parts don't exist yet, which ResolveWrite
    // needs for a new file.
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    // Relative to "/p", the path "/p/a/b.png" gives "a/b.png", "/q/x" gives "../q/x" and "/p"
    // itself gives ".". Comparing whole parts instead of a text prefix keeps "/p2/x" from counting
    // as inside "/p".
    const std::filesystem::path inside = real.lexically_relative(folder);
    return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

/// True when the absolute, normalised `path` lies inside `folder`, without following links.
bool LexicallyInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::filesystem::path inside = path.lexically_relative(folder.lexically_normal());
    return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

bool IsAbsolute(std::string_view name) { return std::filesystem::path(name).is_absolute(); }

}  // namespace

Result<std::string> ContentFile::ReadBytes(std::uint64_t maxBytes) const {
    auto tooLarge = [&](std::uint64_t size) {
        return Error{ErrorCode::InvalidInput,
                     "the file holds " + std::to_string(size) + " bytes, more than the limit of " +
                         std::to_string(maxBytes),
                     displayPath};
    };
    if (InBundle()) {
        if (entryBytes.size() > maxBytes)
            return tooLarge(entryBytes.size());
        return entryBytes;
    }
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(file, error);
    if (error)
        return Error{ErrorCode::Io, error.message(), displayPath};
    if (size > maxBytes)
        return tooLarge(size);
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream)
        return Error{ErrorCode::Io, std::strerror(errno), displayPath};
    std::string bytes;
    char buffer[65536];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        // The test comes before the append, so `bytes` never holds more than the limit: at a limit
        // of 100000, a chunk of 65536 and then one of 40000 stop here at 105536.
        if (bytes.size() + read > maxBytes) {  // grown since its size was read
            std::fclose(stream);
            return tooLarge(bytes.size() + read);
        }
        bytes.append(buffer, read);
    }
    // fread returns 0 both at the end and on an error, and ferror tells them apart. errno is saved
    // because fclose may change it.
    const bool failed = std::ferror(stream) != 0;
    const int reason = errno;
    std::fclose(stream);
    if (failed)
        return Error{ErrorCode::Io, std::strerror(reason), displayPath};
    return bytes;
}

namespace ContentPaths {

Result<ContentFile> ResolveRead(std::string_view name, const std::filesystem::path& sceneFolder) {
    const bool absolute = IsAbsolute(name);
    if (!absolute && !IsSafeEntryName(name))
        return Refused(name, "is not a path inside the project's folder (relative, with \"/\" between folders and no "
                             "\"..\")");
    // Absolute names and scenes without a folder on disk skip this step. A name that exists here
    // is settled here: a refusal doesn't fall through to a bundle entry of the same name.
    if (const std::filesystem::path real = RealFolder(sceneFolder); !absolute && !real.empty()) {
        const std::filesystem::path candidate = real / std::filesystem::path(name);
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is missing counts as
        // existing and is refused below instead of passing to the next place.
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
            if (!Inside(candidate, real))
                return Refused(name, "leads out of the folder of the scene that names it");
            if (!std::filesystem::is_regular_file(candidate, error))
                return Refused(name, "is not a regular file (a folder, a pipe or a device is never read)");
            return ContentFile{candidate, {}, candidate.string()};
        }
    }
    // Bundles come before the two folders below, so an open bundle overrides a project file of the
    // same name.
    if (!absolute)
        if (std::optional<ContentBundle::EntryBytes> entry = ContentBundle::FindEntry(std::string(name)))
            return ContentFile{{}, std::move(entry->bytes), std::move(entry->displayPath)};
    // These two only choose the error at the end: whether there was a folder to look in, and
    // whether an absolute name fell within one.
    bool anyFolder = false, lexicallyInside = false;
    for (const std::filesystem::path& folder : {ProjectFolder(), Application::streamingAssetsPath()}) {
        const std::filesystem::path real = RealFolder(folder);
        if (real.empty())
            continue;
        anyFolder = true;
        const std::filesystem::path candidate =
            absolute ? std::filesystem::path(name).lexically_normal() : real / std::filesystem::path(name);
        // An absolute name may be spelled through the folder as configured or through its real
        // path. If "/app/data" links to "/mnt/data", the name "/app/data/a.png" passes by the
        // second test only. Links in the name itself are dealt with by Inside below.
        if (absolute && !LexicallyInside(candidate, real) && !LexicallyInside(candidate, folder))
            continue;
        lexicallyInside = true;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            continue;
        if (!Inside(candidate, real))
            return Refused(name, "leads out of the project's folder and the streaming-assets folder");
        if (!std::filesystem::is_regular_file(candidate, error))
            return Refused(name, "is not a regular file (a folder, a pipe or a device is never read)");
        return ContentFile{candidate, {}, candidate.string()};
    }
    if (absolute && !lexicallyInside)
        return Refused(name, "is not a path inside the project's folder or the streaming-assets folder");
    if (!anyFolder && ContentBundle::OpenBundles().empty())
        return Refused(name, "can't be read: there is no project folder, open bundle or streaming-assets folder");
    // NotFound, unlike the InvalidInput of the refusals, lets a caller tell an absent file from a
    // path that isn't allowed.
    return Error{ErrorCode::NotFound, "the path \"" + std::string(name) +
                                          "\" names no entry of an open bundle and no file of the project or the "
                                          "streaming-assets folder",
                 ""};
}

// Only works out and checks the path; it creates and opens nothing. The file may be missing, but
// the streaming-assets folder must exist.
Result<std::filesystem::path> ResolveWrite(std::string_view name) {
    const bool absolute = IsAbsolute(name);
    if (!absolute && !IsSafeEntryName(name))
        return Refused(name, "is not a path inside the streaming-assets folder (relative, with \"/\" between folders "
                             "and no \"..\")");
    const std::filesystem::path real = RealFolder(Application::streamingAssetsPath());
    if (real.empty())
        return Refused(name, "can't be written: there is no streaming-assets folder");
    const std::filesystem::path candidate = absolute ? std::filesystem::path(name) : real / std::filesystem::path(name);
    if (!Inside(candidate, real))
        return Refused(name, "is outside the streaming-assets folder, the only folder scene content may write to");
    std::error_code error;
    if (std::filesystem::exists(candidate, error) && !std::filesystem::is_regular_file(candidate, error))
        return Refused(name, "is not a regular file (a folder, a pipe or a device is never written)");
    // Folders are not created on the way: "saves/a.json" needs "saves" to be there already.
    if (!std::filesystem::is_directory(candidate.parent_path(), error))
        return Refused(name, "can't be written: its folder doesn't exist");
    return candidate;
}

}  // namespace ContentPaths
