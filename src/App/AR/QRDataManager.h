#pragma once

#include "App/AR/QRCodeDataInfo.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <cstdint>
#include <filesystem>
#include <string>

class Node;

/// How large a QR configuration file may be before it is read.
struct QRStoreLimits {
    /// Bytes of the file ("qrstore.maxBytes").
    std::uint64_t maxBytes = 4ull * 1024 * 1024;
    /// Entries of its list ("qrstore.maxEntries").
    std::uint64_t maxEntries = 10000;
    /// The deployment settings named above when set, else the defaults.
    static QRStoreLimits FromSettings();
};

/// Keeps the list of known QR codes, reads it from and writes it to the QR configuration file
/// in the streaming-assets folder, and shows it as one "ItemQR" row per entry under `Content`.
/// The file is UTF-8 JSON with a byte-order mark, written whole (a temporary file beside it,
/// moved into place).
class QRDataManager : public Component {
public:
    /// The first manager created; null when none exists.
    static QRDataManager* Inst() { return inst.get(); }

    /// Destroys the rows below `Content` and builds one per entry, in list order.
    void Reload();
    void SetCurrentlyEditedQRCode(const QRCodeDataInfo& info) { CurrentlyEditedQRCode = info; }
    /// Appends the entry and writes the file; false (logged) when the file couldn't be written,
    /// the entry staying in the list.
    bool RegisterNewQRCodeDataInfoInState(const QRCodeDataInfo& info);
    /// Writes the list to the file, which lies in the streaming-assets folder (a name relative
    /// to it, or a path inside it: ContentPaths). False, with the path and the reason logged,
    /// when it can't be written, when the path leads elsewhere, and while the file last loaded
    /// couldn't be read: that file is never replaced by a list that isn't its own.
    bool SaveFile(const std::string& pathToSceneState);
    /// Replaces the list with the file's, read through ContentPaths (the project, an open bundle
    /// or the streaming-assets folder). A file that can't be read, isn't valid JSON or is past
    /// the store's limits is logged with its path (and the line of the fault, or the limit) and
    /// the list starts empty; the file stays as it is, and saves are refused, until a load
    /// succeeds.
    void LoadFile(const std::string& pathToSceneState);
    bool SaveFileRelativeToStreamingAsset();
    void LoadFileRelativeToStreamingAsset();
    /// The streaming-assets folder + `QRConfigurationStateFileName`.
    std::filesystem::path ConfigurationFilePath() const;

    std::string QRConfigurationStateFileName = "QRCodeConfigurationState.json";
    QRCodeConfigurationState qRCodeConfigurationState;
    QRCodeDataInfo CurrentlyEditedQRCode;
    Ref<Node> Content;

    /// The name of the row template in the application's resources.
    static constexpr const char* kItemTemplate = "ItemQR";

protected:
    void Awake() override;

private:
    static inline Ref<QRDataManager> inst;
    /// The file last loaded when it couldn't be read; empty after a load that succeeded.
    std::string _unreadableFile;
};
