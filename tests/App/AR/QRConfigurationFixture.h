#pragma once

#include "App/AR/QRDataItem.h"
#include "App/AR/QRDataManager.h"
#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/TextFile.h"
#include "Platform/UI/Text.h"
#include "Support/InlineScene.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// A project with the "ItemQR" row template in its resources and a streaming-assets folder,
/// and a scene with the QR configuration list (in an inactive main menu) and the editing panel.
class QRConfigurationFixture : public testing::Test {
protected:
    static constexpr const char* kFile = "StreamingAssets/QRCodeConfigurationState.json";
    /// Two entries, with a byte-order mark, a field the records don't declare and one entry
    /// without its box.
    static constexpr const char* kTwoEntries =
        "\xEF\xBB\xBF{\"qRCodeDataInfos\": [\n"
        "  {\"ID\": \"QR-01\", \"Name\": \"Armoire\", \"Colour\": \"red\",\n"
        "   \"BoxCollider\": {\"Center\": {\"x\": 1, \"y\": 2, \"z\": 3}, \"Size\": {\"x\": 0.5, \"y\": 0.5, \"z\": 0.5}}},\n"
        "  {\"ID\": \"QR-02\", \"Name\": \"Pompe\"}\n"
        "], \"version\": 2}";

    QRConfigurationFixture() : scenes(host) {
        RegisterAppTypes();
        folder.Write("resources/ItemQR.json", R"({"name": "ItemQR",
            "components": [{"type": "QRDataItem", "ID": "ID", "Name": "Name"}],
            "children": [{"name": "ID", "components": [{"type": "Text"}]},
                         {"name": "Name", "components": [{"type": "Text"}]}]})");
        std::filesystem::create_directories(folder / "StreamingAssets");
        ProjectManifest project;
        project.root = folder.path();
        host.SetProject(project);
        Application::SetStreamingAssetsPath(folder / "StreamingAssets");
    }
    ~QRConfigurationFixture() override {
        Application::SetStreamingAssetsPath({});
        Application::SetStreamingAssetsReadOnly(false);
    }

    /// Loads the scene; the panel's labels hold the texts given (ID, Name, then CX … SZ).
    void Load(const std::vector<std::string>& texts = {"QR-03", "Tableau", "0.5", "-1", "2", "1", "1.5", "0.25"}) {
        auto text = [](const std::string& name, const std::string& type, const std::string& value) {
            return R"({"name": ")" + name + R"(", "components": [{"type": ")" + type + R"(", "text": ")" + value + "\"}]}";
        };
        std::string labels = text("ID", "Text", texts[0]) + "," + text("Name", "InputField", texts[1]);
        const char* values[] = {"CX", "CY", "CZ", "SX", "SY", "SZ"};
        for (int i = 0; i < 6; ++i)
            labels += "," + text(values[i], "Text", texts[2 + i]);
        Error error = scenes.Load("qr-config.scene.json", R"({"nodes": [
            {"name": "Manager", "components": [{"type": "QRDataManager", "Content": "/Menu/List"}]},
            {"name": "Menu", "active": false, "children": [{"name": "List"}]},
            {"name": "Editor", "children": [)" + labels + R"(], "components": [{"type": "EditQRController",
                "MainMenu": "/Menu", "ID": "ID", "Name": "Name", "CX": "CX", "CY": "CY", "CZ": "CZ",
                "SX": "SX", "SY": "SY", "SZ": "SZ")" + panelFields + "}]}" + extraNodes + "]}");
        ASSERT_FALSE(error) << error.ToString();
        manager = host.ActiveScene()->Find("Manager")->GetComponent<QRDataManager>();
    }

    /// "ID Name" of each row under the list, in order.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const auto& child : host.ActiveScene()->Find("Menu/List")->Children()) {
            const QRDataItem* item = child->GetComponent<QRDataItem>();
            if (item && !child->IsDestroyPending())
                rows.push_back(item->ID->GetText() + " " + item->Name->GetText());
        }
        return rows;
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const QRCodeDataInfo& info : manager->qRCodeConfigurationState.qRCodeDataInfos)
            ids.push_back(info.ID);
        return ids;
    }
    std::string FilePath() const { return (folder / kFile).string(); }

    /// Added to the scene's nodes (after a comma) and to the panel's fields.
    std::string extraNodes;
    std::string panelFields;

    TempFolder folder;
    Host host;
    InlineScenes scenes;
    LogCapture log;
    QRDataManager* manager = nullptr;
};
