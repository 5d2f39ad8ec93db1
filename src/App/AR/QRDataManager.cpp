#include "App/AR/QRDataManager.h"

#include "App/AR/QRDataItem.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/TextFile.h"

void QRDataManager::Awake() {
    if (!inst)
        inst = this;
    qRCodeConfigurationState = {};
    if (TextFile::Exists(ConfigurationFilePath())) {
        LoadFileRelativeToStreamingAsset();
        Reload();
    }
}

std::filesystem::path QRDataManager::ConfigurationFilePath() const {
    return Application::streamingAssetsPath() / QRConfigurationStateFileName;
}

void QRDataManager::Reload() {
    if (!Content)
        return;
    for (QRDataItem* item : Content->GetComponentsInChildren<QRDataItem>(true))
        Object::Destroy(&item->GetNode());
    if (qRCodeConfigurationState.qRCodeDataInfos.empty())
        return;

    NodeTemplate itemTemplate = Resources::LoadTemplate(kItemTemplate);
    if (!itemTemplate) {
        Debug::LogError(std::string("No node template \"") + kItemTemplate + "\" in the application's resources", this);
        return;
    }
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

bool QRDataManager::RegisterNewQRCodeDataInfoInState(const QRCodeDataInfo& info) {
    qRCodeConfigurationState.qRCodeDataInfos.push_back(info);
    return SaveFileRelativeToStreamingAsset();
}

bool QRDataManager::SaveFile(const std::string& pathToSceneState) {
    Error error = TextFile::WriteAllText(pathToSceneState, JsonRecord::ToText(qRCodeConfigurationState));
    if (error) {
        Debug::LogError("The QR configuration couldn't be written: " + error.ToString(), this);
        return false;
    }
    return true;
}

void QRDataManager::LoadFile(const std::string& pathToSceneState) {
    qRCodeConfigurationState = {};
    Result<std::string> text = TextFile::ReadAllText(pathToSceneState);
    if (!text) {
        Debug::LogError("The QR configuration couldn't be read: " + text.error().ToString(), this);
        return;
    }
    QRCodeConfigurationState read;
    std::string fault;
    if (!JsonRecord::ReadText(*text, read, &fault)) {
        Debug::LogError("The QR configuration " + pathToSceneState + " is not valid JSON (" + fault +
                            "); the list starts empty and the file is kept until the next save",
                        this);
        return;
    }
    qRCodeConfigurationState = std::move(read);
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
