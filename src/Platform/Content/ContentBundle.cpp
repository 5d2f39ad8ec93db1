/*
 * Turns a zip archive, from disk or memory, into a checked in-memory bundle, and packs a project
 * folder into such an archive. OpenFile and OpenBytes differ in how libzip gets the data; both go
 * on to FromArchive, which reads the entries and closes the archive, and then to FromEntries,
 * which checks the manifest. A bundle joins the shared registry as the last step, so a refused
 * archive leaves nothing there. FindScene and FindEntry search that registry, and Unload takes a
 * bundle out of it.
 */
#include "Platform/Content/ContentBundle.h"

#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Services/Application.h"

#include <nlohmann/json.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

/// Open bundles stay loaded until `Unload`, like the engine's asset bundles.
std::vector<std::shared_ptr<ContentBundle>>& Registry() {
    // Bundles are appended as they open, so the order of the vector is their age, and the Find
    // methods rely on that.
    static std::vector<std::shared_ptr<ContentBundle>> bundles;
    return bundles;
}


// Cuts the folders and then one suffix: "scenes/training.scene.json" becomes
// "training.scene.json", then "training".
std::string SceneName(std::string_view path) {
    std::string name(path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1));
    // The longer suffix has to be tried first: with ".json" in front, the same path would end as
    // "training.scene".
    for (const char* suffix : {".scene.json", ".json"})
        if (name.ends_with(suffix)) {
            name.resize(name.size() - std::string_view(suffix).size());
            break;
        }
    return name;
}

// Finishes the error too, so callers must not use it afterwards. The text is copied first because
// libzip's string belongs to the error.
std::string ZipErrorText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

/// Reads one entry in chunks, never past `declared` bytes: an entry whose data runs longer or
/// shorter than it declares, or doesn't match its CRC, is refused.
Result<std::string> ReadEntry(zip_t* archive, zip_uint64_t index, const std::string& entry, zip_uint64_t declared,
                              const std::string& name) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return Error{ErrorCode::InvalidInput,
                     "the entry \"" + entry + "\" can't be opened (" + std::string(zip_strerror(archive)) + ")", name};
    std::string bytes;
    // The declared size comes from the archive, but ReadEntries has already held it to the byte
    // limit, so no more than that is reserved.
    bytes.reserve(static_cast<std::size_t>(declared));
    char buffer[64 * 1024];
    std::string failure;
    while (true) {
        // Reading to the end of the data (a read of 0) is what makes libzip compare the CRC.
        zip_int64_t read = zip_fread(file, buffer, sizeof buffer);
        if (read < 0) {
            zip_error_t* error = zip_file_get_error(file);
            failure = zip_error_code_zip(error) == ZIP_ER_CRC
                          ? "its data doesn't match its CRC"
                          : "its data can't be read (" + std::string(zip_error_strerror(error)) + ")";
            break;
        }
        if (read == 0)
            break;
        // The subtraction can't wrap, since `bytes` never grows past `declared`. For an entry that
        // declares 100000 bytes, a first chunk of 65536 leaves 34464, and a larger second chunk is
        // refused before it is appended.
        if (static_cast<zip_uint64_t>(read) > declared - bytes.size()) {
            failure = "it holds more than the " + std::to_string(declared) + " bytes it declares";
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(read));
    }
    // The loop is left by `break` alone, so the entry is closed after a failure too; `failure`
    // already holds its own copy of the error's text.
    zip_fclose(file);
    if (failure.empty() && bytes.size() != declared)
        failure = "it holds " + std::to_string(bytes.size()) + " bytes, not the " + std::to_string(declared) +
                  " it declares";
    if (!failure.empty())
        return Error{ErrorCode::InvalidInput, "the archive is refused: its entry \"" + entry + "\" is damaged: " + failure,
                     name};
    return bytes;
}

/// Reads every entry of an opened archive within the limits; refuses names that would leave it
/// or come twice.
Result<std::map<std::string, std::string>> ReadEntries(zip_t* archive, const std::string& name,
                                                       const BundleLimits& limits) {
    std::map<std::string, std::string> entries;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries)
        return Error{ErrorCode::InvalidInput,
                     "the archive is refused: it has " + std::to_string(count) + " entries, more than the " +
                         std::to_string(limits.maxEntries) + " a bundle may hold",
                     name};
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!entryName)
            return Error{ErrorCode::InvalidInput, "an entry of the archive has no readable name", name};
        std::string entry = entryName;
        // This comes before the folder test, so a folder with an unsafe name refuses the archive
        // even though folders are not stored.
        if (!IsSafeEntryName(entry))
            return Error{ErrorCode::InvalidInput,
                         "the archive is refused: its entry \"" + entry + "\" would leave the bundle", name};
        if (entry.ends_with('/'))
            continue;  // a folder
        // Without this test the assignment below would let the later entry silently replace the
        // earlier one.
        if (entries.contains(entry))
            return Error{ErrorCode::InvalidInput, "the archive is refused: two entries are named \"" + entry + "\"",
                         name};
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return Error{ErrorCode::InvalidInput, "the entry \"" + entry + "\" can't be read", name};
        // Written as a subtraction because adding a huge declared size to `total` could overflow
        // and pass. `total` never exceeds the limit, so the difference can't wrap: with the
        // default of 268435456 and 200000000 bytes read so far, an entry may declare up to
        // 68435456.
        if (stat.size > limits.maxBytes - total)
            return Error{ErrorCode::InvalidInput,
                         "the archive is refused: its entry \"" + entry + "\" declares " + std::to_string(stat.size) +
                             " bytes, which takes the bundle past the " +
                             std::to_string(limits.maxBytes) + " bytes it may hold in all",
                         name};
        Result<std::string> bytes = ReadEntry(archive, static_cast<zip_uint64_t>(i), entry, stat.size, name);
        if (!bytes)
            return bytes.error();
        // ReadEntry succeeds only when the actual size equals the declared one, so `total` stays
        // within the limit.
        total += bytes->size();
        entries[entry] = std::move(*bytes);
    }
    return entries;
}

/// The opening error of libzip in words; duplicate names are its "File already exists".
std::string OpenFailure(zip_error_t* error) {
    int code = zip_error_code_zip(error);
    std::string text = ZipErrorText(error);
    if (code == ZIP_ER_EXISTS)
        return "the archive is refused: two of its entries have the same name";
    if (code == ZIP_ER_NOZIP)
        return "not a content bundle (not a zip archive)";
    return "not a content bundle (not a readable zip archive: " + text + ")";
}

}  // namespace

// Only the byte limit is taken from the settings; `maxEntries` keeps its default.
BundleLimits BundleLimits::FromSettings() {
    BundleLimits limits;
    limits.maxBytes = Application::CountSetting("bundle.maxBytes", limits.maxBytes);
    return limits;
}

Result<std::shared_ptr<ContentBundle>> ContentBundle::OpenFile(const std::filesystem::path& file,
                                                               const BundleLimits& limits) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
        return Error{ErrorCode::NotFound, "the bundle file can't be read", file.string()};
    // Read from the file as the entries are: the archive itself is never all in memory.
    int code = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks on opening. This call reports a
    // bare code, which is wrapped in a zip_error_t below so that OpenFailure serves both ways of
    // opening.
    zip_t* archive = zip_open(file.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        return Error{ErrorCode::InvalidInput, OpenFailure(&error), file.string()};
    }
    return FromArchive(archive, file.string(), limits);
}

Result<std::shared_ptr<ContentBundle>> ContentBundle::OpenBytes(std::span<const std::byte> bytes, std::string name,
                                                                const BundleLimits& limits) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads `bytes` in place and doesn't free
    // them. They need to live only until this method returns, since FromArchive copies the entries
    // out and closes the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source)
        return Error{ErrorCode::InvalidInput, "not a content bundle: " + ZipErrorText(&error), name};
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // After a failed open the source still has to be freed here; after a successful one the
        // archive owns it.
        zip_source_free(source);
        return Error{ErrorCode::InvalidInput, OpenFailure(&error), name};
    }
    zip_error_fini(&error);
    return FromArchive(archive, std::move(name), limits);
}

// Takes over the archive and closes it whether reading succeeded or not, so callers must not touch
// it afterwards. The void* spares the header any libzip type.
Result<std::shared_ptr<ContentBundle>> ContentBundle::FromArchive(void* opened, std::string name,
                                                                  const BundleLimits& limits) {
    auto* archive = static_cast<zip_t*>(opened);
    Result<std::map<std::string, std::string>> entries = ReadEntries(archive, name, limits);
    zip_discard(archive);
    if (!entries)
        return entries.error();
    return FromEntries(std::move(*entries), std::move(name));
}

// Checks everything before the bundle is made, so each path in `_scenes` is a key of `_entries`;
// FindScene counts on that when it calls `at`. The match is exact: a manifest that lists "a.json"
// when the archive holds "scenes/a.json" is refused. An empty list of scenes is accepted.
Result<std::shared_ptr<ContentBundle>> ContentBundle::FromEntries(std::map<std::string, std::string> entries,
                                                                  std::string name) {
    auto manifest = entries.find("project.json");
    if (manifest == entries.end())
        return Error{ErrorCode::InvalidInput, "not a content bundle: it holds no project.json", name};
    std::vector<std::string> scenes;
    Result<nlohmann::json> document = JsonDocument::Parse(manifest->second, name + ":project.json");
    if (!document)
        return Error{ErrorCode::InvalidInput, "the bundle's project.json is not valid JSON: " + document.error().ToString(),
                     name};
    if (!document->is_object() || !document->contains("scenes") || !(*document)["scenes"].is_array())
        return Error{ErrorCode::InvalidInput, "the bundle's project.json has no list of \"scenes\"", name};
    for (const auto& scene : (*document)["scenes"]) {
        if (!scene.is_string())
            return Error{ErrorCode::InvalidInput, "the bundle's project.json lists a scene that is not a path", name};
        std::string path = scene.get<std::string>();
        if (!entries.contains(path))
            return Error{ErrorCode::InvalidInput, "the bundle lists the scene \"" + path + "\" but doesn't hold it",
                         name};
        scenes.push_back(std::move(path));
    }
    std::shared_ptr<ContentBundle> bundle(new ContentBundle());
    bundle->_name = std::move(name);
    bundle->_entries = std::move(entries);
    bundle->_scenes = std::move(scenes);
    // The registry's own reference keeps the bundle open even when the caller drops the returned
    // pointer.
    Registry().push_back(bundle);
    return bundle;
}

ContentBundle::~ContentBundle() = default;

// An entry that exists but is empty gives an empty string, not nothing. This still works after
// Unload, which leaves the entries in place for whoever holds the bundle.
std::optional<std::string> ContentBundle::ReadText(const std::string& entry) const {
    auto it = _entries.find(entry);
    if (it == _entries.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> ContentBundle::EntryNames() const {
    std::vector<std::string> names;
    for (const auto& [entry, bytes] : _entries)
        names.push_back(entry);
    return names;
}

// Erasing may drop the last reference and destroy this object, so `_loaded` is set first and no
// member may be touched afterwards; the lambda only compares addresses. A second call finds
// nothing to erase.
void ContentBundle::Unload() {
    _loaded = false;
    std::erase_if(Registry(), [this](const auto& bundle) { return bundle.get() == this; });
}

// Hands out copies of the references, so a caller can unload bundles while walking the list
// without any of them being destroyed under it.
std::vector<std::shared_ptr<ContentBundle>> ContentBundle::OpenBundles() {
    std::vector<std::shared_ptr<ContentBundle>> open;
    for (const auto& bundle : Registry())
        if (bundle->_loaded)
            open.push_back(bundle);
    return open;
}

// "scenes/training.scene.json" and "training" both find that scene, but "training.scene.json"
// doesn't. Inside one bundle the manifest's order decides: of "a/intro.json" and "b/intro.json",
// the name "intro" gives whichever is listed first.
std::optional<ContentBundle::SceneText> ContentBundle::FindScene(std::string_view pathOrName) {
    std::vector<std::shared_ptr<ContentBundle>> open = OpenBundles();
    // The newest bundle wins when two hold the same scene.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        for (const std::string& scene : (*it)->_scenes)
            if (scene == pathOrName || SceneName(scene) == pathOrName)
                return SceneText{(*it)->_entries.at(scene), (*it)->_name + ":" + scene};
    return std::nullopt;
}

std::optional<ContentBundle::EntryBytes> ContentBundle::FindEntry(const std::string& entry) {
    std::vector<std::shared_ptr<ContentBundle>> open = OpenBundles();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (auto found = (*it)->_entries.find(entry); found != (*it)->_entries.end())
            return EntryBytes{found->second, (*it)->_name + ":" + entry};
    return std::nullopt;
}

// Collects the files in a libzip archive backed by memory. Their data is read only in zip_close,
// so every source that is added has to stay valid until then.
Result<std::vector<std::byte>> ContentBundle::Build(const std::filesystem::path& projectFolder) {
    std::filesystem::path manifest = projectFolder / "project.json";
    if (!std::filesystem::exists(manifest))
        return Error{ErrorCode::NotFound, "the folder has no project.json", projectFolder.string()};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        if (target)
            zip_source_free(target);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error{ErrorCode::Io, "can't make the archive: " + text, projectFolder.string()};
    }
    zip_error_fini(&error);
    // zip_close drops the archive's own reference to the buffer. This second one keeps the
    // finished bytes readable, and from here on each way out has to release it with
    // zip_source_free.
    zip_source_keep(target);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(projectFolder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory iteration has no defined order; sorting gives the same files the same order of
    // entries each time.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        // generic_string puts "/" between folders on every platform, the form in which SceneName
        // splits paths.
        std::string entryName = std::filesystem::relative(file, projectFolder).generic_string();
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        std::string bytes = content.str();
        // libzip frees this copy itself (the final 1 in the call below), hence malloc. `bytes`
        // can't be handed over directly, as it is gone before zip_close reads the data. An empty
        // file asks for 1 byte because malloc(0) may return null.
        void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
        // zip_file_add takes over the source only when it succeeds; after a failure it still has
        // to be freed here.
        if (!source || zip_file_add(archive, entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            zip_source_free(target);
            return Error{ErrorCode::Io, "can't add \"" + entryName + "\" to the archive", projectFolder.string()};
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        zip_source_free(target);
        return Error{ErrorCode::Io, "can't write the archive", projectFolder.string()};
    }
    std::vector<std::byte> out;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        out.resize(static_cast<std::size_t>(stat.size));
        zip_source_read(target, out.data(), stat.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    return out;
}
