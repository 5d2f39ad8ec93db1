/*
 * Loads the QR code list at creation, keeps it in memory and mirrors it to a JSON file and to rows
 * in the interface. Loading and saving both go through ContentPaths, and the two share
 * `_unreadableFile`: a load that fails while reading sets it, and SaveFile then refuses to write.
 * Changing the list doesn't touch the rows, so Reload has to be called to show the new state.
 */
#include "App/AR/QRDataManager.h"

#include "App/AR/QRDataItem.h"
#include "Platform/Content/ContentPaths.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/TextFile.h"

// The first manager claims `inst`; a later one still loads its own list. When the file doesn't
// exist nothing is marked unreadable, so a later save isn't refused on that account.
void QRDataManager::Awake() {
    if (!inst)
        inst = this;
    qRCodeConfigurationState = {};
    if (TextFile::Exists(ConfigurationFilePath())) {
        LoadFileRelativeToStreamingAsset();
        Reload();
    }
}

// The file name has to be relative: operator/ drops the folder in front of an absolute one.
std::filesystem::path QRDataManager::ConfigurationFilePath() const {
    return Application::streamingAssetsPath() / QRConfigurationStateFileName;
}

void QRDataManager::Reload() {
    if (!Content)
        return;
    // Destroys each row's whole node, not just its QRDataItem. This comes before the test for an
    // empty list, so that an emptied list also clears the view.
    for (QRDataItem* item : Content->GetComponentsInChildren<QRDataItem>(true))
        Object::Destroy(&item->GetNode());
    if (qRCodeConfigurationState.qRCodeDataInfos.empty())
        return;

    NodeTemplate itemTemplate = Resources::LoadTemplate(kItemTemplate);
    if (!itemTemplate) {
        Debug::LogError(std::string("No node template \"") + kItemTemplate + "\" in the application's resources", this);
        return;
    }
    // A failure ends the loop instead of skipping the entry: all rows come from the same template,
    // so the next one would fail alike and log the same error again.
    for (const QRCodeDataInfo& info : qRCodeConfigurationState.qRCodeDataInfos) {
        Node* row = Instantiate(itemTemplate, Content.get());
        if (!row)
            return;  // logged by Instantiate
        QRDataItem* item = row->GetComponent<QRDataItem>();
        if (!item) {
            Debug::LogError(std::string("The template \"") + kItemTemplate + "\" has no QRDataItem", this);
            return;
        }
        item->Setup(info);
    }
}

// Entries aren't compared, so an ID that is already listed is added a second time. The result
// speaks for the file alone; the entry is in memory either way.
bool QRDataManager::RegisterNewQRCodeDataInfoInState(const QRCodeDataInfo& info) {
    qRCodeConfigurationState.qRCodeDataInfos.push_back(info);
    return SaveFileRelativeToStreamingAsset();
}

// Each member's own initial value is handed over as the fallback for its setting.
QRStoreLimits QRStoreLimits::FromSettings() {
    QRStoreLimits limits;
    limits.maxBytes = Application::CountSetting("qrstore.maxBytes", limits.maxBytes);
    limits.maxEntries = Application::CountSetting("qrstore.maxEntries", limits.maxEntries);
    return limits;
}

bool QRDataManager::SaveFile(const std::string& pathToSceneState) {
    // Tested before the path is looked at, so the refusal holds for every target, not just for the
    // file that failed to load.
    if (!_unreadableFile.empty()) {
        Debug::LogError("The QR configuration isn't saved: " + _unreadableFile +
                            " couldn't be read when it was loaded, so it is kept as it is until it is mended",
                        this);
        return false;
    }
    Result<std::filesystem::path> file = ContentPaths::ResolveWrite(pathToSceneState);
    if (!file) {
        Debug::LogError("The QR configuration couldn't be written: " + file.error().ToString(), this);
        return false;
    }
    // The whole list is written each time. An Error converts to true when it holds a failure.
    Error error = TextFile::WriteAllText(*file, JsonRecord::ToText(qRCodeConfigurationState));
    if (error) {
        Debug::LogError("The QR configuration couldn't be written: " + error.ToString(), this);
        return false;
    }
    return true;
}

void QRDataManager::LoadFile(const std::string& pathToSceneState) {
    // Both are reset before anything can fail, so each early return below leaves an empty list and
    // no trace of the load before.
    qRCodeConfigurationState = {};
    _unreadableFile.clear();
    Result<ContentFile> file = ContentPaths::ResolveRead(pathToSceneState);
    if (!file) {
        Debug::LogError("The QR configuration couldn't be read: " + file.error().ToString(), this);
        return;
    }
    // Until the file is read whole the list is not its own: no save may replace it.
    _unreadableFile = file->displayPath;
    const QRStoreLimits limits = QRStoreLimits::FromSettings();
    // The size limit goes into the read itself, so an oversized file comes back as an error here
    // and never reaches the parser.
    Result<std::string> text = file->ReadBytes(limits.maxBytes);
    if (!text) {
        Debug::LogError("The QR configuration couldn't be read: " + text.error().ToString() + " (qrstore.maxBytes)",
                        this);
        return;
    }
    // Saved files begin with a byte-order mark, which isn't part of the JSON text, so it is cut
    // off before parsing.
    if (text->starts_with(TextFile::kByteOrderMark))
        text->erase(0, TextFile::kByteOrderMark.size());
    // Parsed into a local, so that a fault halfway through can't leave some of the entries in the
    // member.
    QRCodeConfigurationState read;
    if (Error fault = JsonRecord::ReadText(*text, read)) {
        Debug::LogError("The QR configuration " + pathToSceneState + " is not valid JSON (" + fault.message +
                            "); the list starts empty and the file is kept as it is",
                        this);
        return;
    }
    // The limit itself is still allowed: with the default of 10000, a list of 10000 entries loads
    // and one of 10001 is refused.
    if (read.qRCodeDataInfos.size() > limits.maxEntries) {
        Debug::LogError("The QR configuration " + pathToSceneState + " holds " +
                            std::to_string(read.qRCodeDataInfos.size()) + " entries, more than the limit of " +
                            std::to_string(limits.maxEntries) +
                            " (qrstore.maxEntries); the list starts empty and the file is kept as it is",
                        this);
        return;
    }
    // The list is now the file's own, so the marker set before reading is lifted and saves may
    // replace the file again.
    qRCodeConfigurationState = std::move(read);
    _unreadableFile.clear();
}

bool QRDataManager::SaveFileRelativeToStreamingAsset() { return SaveFile(ConfigurationFilePath().string()); }

void QRDataManager::LoadFileRelativeToStreamingAsset() { LoadFile(ConfigurationFilePath().string()); }

void RegisterQRDataManager(TypeRegistry& registry) {
    registry.Register<QRDataManager>("QRDataManager")
        .Describe("Keeps the list of known QR codes, reads it from and writes it to the QR configuration file in the streaming-assets folder, and shows it as one \"ItemQR\" row per entry under `Content`.")
        .Fields(VONTRA_FIELDS(QRConfigurationStateFileName, Content))
        .Method("Reload", &QRDataManager::Reload)
        .Method("SaveFile", &QRDataManager::SaveFile)
        .Method("LoadFile", &QRDataManager::LoadFile)
        .Method("SaveFileRelativeToStreamingAsset", &QRDataManager::SaveFileRelativeToStreamingAsset)
        .Method("LoadFileRelativeToStreamingAsset", &QRDataManager::LoadFileRelativeToStreamingAsset);
}
