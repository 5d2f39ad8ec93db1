#pragma once

#include "App/AR/QRCodeDataInfo.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <filesystem>
#include <string>

class Node;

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
    /// Writes the list to the file; false, with the path and the system's reason logged, when it
    /// can't be written.
    bool SaveFile(const std::string& pathToSceneState);
    /// Replaces the list with the file's. A file that can't be read or isn't valid JSON is
    /// logged with its path (and the line of the fault) and the list starts empty; the file
    /// stays as it is until the next save.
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
};
