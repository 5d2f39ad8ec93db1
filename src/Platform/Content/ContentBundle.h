#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Services/EntryName.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// How much a bundle may hold once its entries are read.
struct BundleLimits {
    /// The bytes of all entries together (and so of each entry), declared or actual.
    std::uint64_t maxBytes = 256ull * 1024 * 1024;
    std::size_t maxEntries = 10000;
    /// The host's limits: the deployment setting "bundle.maxBytes" (a number of bytes) when
    /// set, else the defaults above.
    static BundleLimits FromSettings();
};

/// A content bundle: a zip archive of scenes and their assets with a project manifest
/// ("project.json") that lists the scenes in order. Opening reads every entry into memory;
/// nothing is extracted. Refused, with the entry and the reason: an entry name that would
/// leave the bundle (absolute paths, "..", drive letters) or comes twice, sizes past the
/// limits (whatever the archive declares, reading stops there), data that doesn't match its
/// CRC, and an archive without a manifest. While a bundle is open the scene loader can load
/// its scenes by path (or by name).
class ContentBundle {
public:
    static Result<std::shared_ptr<ContentBundle>> OpenFile(const std::filesystem::path& file,
                                                           const BundleLimits& limits = BundleLimits::FromSettings());
    static Result<std::shared_ptr<ContentBundle>> OpenBytes(std::span<const std::byte> bytes, std::string name,
                                                            const BundleLimits& limits = BundleLimits::FromSettings());

    ~ContentBundle();
    ContentBundle(const ContentBundle&) = delete;
    ContentBundle& operator=(const ContentBundle&) = delete;

    const std::string& name() const { return _name; }
    /// The scene paths of the manifest, in its order.
    const std::vector<std::string>& GetAllScenePaths() const { return _scenes; }
    /// An entry's bytes as text, or nothing.
    std::optional<std::string> ReadText(const std::string& entry) const;
    bool Contains(const std::string& entry) const { return _entries.contains(entry); }
    std::vector<std::string> EntryNames() const;

    /// Closes the bundle: its scenes can no longer be loaded. An open bundle stays open (and in
    /// memory) until then.
    void Unload();
    bool IsLoaded() const { return _loaded; }

    /// The open bundles, oldest first.
    static std::vector<std::shared_ptr<ContentBundle>> OpenBundles();
    /// A scene of an open bundle by its path in the bundle or its name ("training" for
    /// "scenes/training.scene.json"): its text and a name for messages.
    struct SceneText {
        std::string text;
        std::string displayPath;
    };
    static std::optional<SceneText> FindScene(std::string_view pathOrName);
    /// An entry of the open bundles, from the newest bundle that has it: its bytes and a name
    /// for messages ("bundle:entry").
    struct EntryBytes {
        std::string bytes;
        std::string displayPath;
    };
    static std::optional<EntryBytes> FindEntry(const std::string& entry);

    /// Zips a project folder (its "project.json", scenes and assets) into bundle bytes.
    static Result<std::vector<std::byte>> Build(const std::filesystem::path& projectFolder);

private:
    ContentBundle() = default;
    static Result<std::shared_ptr<ContentBundle>> FromArchive(void* archive, std::string name,
                                                              const BundleLimits& limits);
    static Result<std::shared_ptr<ContentBundle>> FromEntries(std::map<std::string, std::string> entries,
                                                              std::string name);

    std::string _name;
    std::map<std::string, std::string> _entries;
    std::vector<std::string> _scenes;
    bool _loaded = true;
};

