/*
 * Drives the QR editing panel inside a real scene: the labels are given texts, Save is called, and
 * the outcome is read from the manager's list, the rows, the file on disk and which of panel and
 * menu is active. A save passes from the labels to the list in memory, then to the file, and last
 * to the rows and the switch back to the menu, and the cases stop it at different points along
 * that way. The configuration file has to be in place before the scene is loaded, because the
 * manager reads it at creation.
 */
#include "App/AR/EditQRController.h"

#include "QRConfigurationFixture.h"

#include "Platform/Input/Touch.h"
#include "Platform/UI/Toggle.h"

#include <gtest/gtest.h>

namespace {

class EditQRControllerTest : public QRConfigurationFixture {
protected:
    // The texts stand in the order ID, Name, CX, CY, CZ, SX, SY, SZ, and the fixture indexes all
    // eight, so a shorter list would be read past its end. Calling this again restores the
    // two-entry file and loads a new scene, which is why the panel is looked up afresh each time.
    void LoadPanel(const std::vector<std::string>& texts = {"QR-03", "Tableau", "0.5", "-1", "2", "1", "1.5", "0.25"}) {
        folder.Write(kFile, kTwoEntries);
        Load(texts);
        host.Frame();  // the panel's first frame
        panel = host.ActiveScene()->Find("Editor")->GetComponent<EditQRController>();
    }
    bool PanelOpen() const { return host.ActiveScene()->Find("Editor")->ActiveSelf(); }
    // The fixture's scene creates the menu inactive, so true here means that something has
    // switched it on since.
    bool MenuShown() const { return host.ActiveScene()->Find("Menu")->ActiveSelf(); }

    // Owned by the scene's node, not by the test; it has to be fetched again after each load.
    EditQRController* panel = nullptr;
};

TEST_F(EditQRControllerTest, SavesTheEntryShowsTheListWithItLastAndGoesBackToTheMenu) {
    LoadPanel();
    EXPECT_EQ(panel->CurrentScale, Vector3(1, 1, 1));
    panel->Save();
    host.Frame();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02", "QR-03"}));
    // The first three numbers are the box's centre and the last three its size: "0.5", "-1", "2"
    // become (0.5, -1, 2) and "1", "1.5", "0.25" become (1, 1.5, 0.25).
    EXPECT_EQ(manager->qRCodeConfigurationState.qRCodeDataInfos.back(),
              QRCodeDataInfo("QR-03", "Tableau", Data::Box({0.5f, -1, 2}, {1, 1.5f, 0.25f})));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"QR-01 Armoire", "QR-02 Pompe", "QR-03 Tableau"}));
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(MenuShown());
    QRCodeConfigurationState file;
    // Parsing the file into a fresh record shows what reached the disk, apart from what the
    // manager holds in memory.
    ASSERT_EQ(JsonRecord::ReadText(*TextFile::ReadAllText(FilePath()), file).message, "");
    EXPECT_EQ(file.qRCodeDataInfos, manager->qRCodeConfigurationState.qRCodeDataInfos);
}

TEST_F(EditQRControllerTest, ADuplicateIdentifierChangesNeitherTheListNorTheFile) {
    // Name and box differ from the stored QR-02, so the identifier alone makes this a duplicate.
    LoadPanel({"QR-02", "Autre pompe", "0", "0", "0", "1", "1", "1"});
    panel->Save();
    host.Frame();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02"}));
    // The comparison is by exact text: a rewrite with the same two entries would show too, since
    // saving drops undeclared fields such as "Colour".
    EXPECT_EQ(folder.Read(kFile), kTwoEntries);
    EXPECT_TRUE(PanelOpen());
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

TEST_F(EditQRControllerTest, AnEmptyNameIsAccepted) {
    LoadPanel({"QR-04", "", "0", "0", "0", "1", "1", "1"});
    panel->Save();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02", "QR-04"}));
    EXPECT_EQ(manager->qRCodeConfigurationState.qRCodeDataInfos.back().Name, "");
    EXPECT_FALSE(PanelOpen());
}

TEST_F(EditQRControllerTest, AValueThatIsNotANumberStoresNothingAndKeepsThePanelOpen) {
    // The value goes into the fourth text, CY. "1,5" and "2m" both begin with a digit, so they
    // show that the whole text must be a number and that a comma is no decimal separator.
    for (const char* value : {"abc", "", "1,5", "2m"}) {
        SCOPED_TRACE(value);
        log.Clear();
        LoadPanel({"QR-05", "Vanne", "0", value, "0", "1", "1", "1"});
        panel->Save();
        EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02"}));
        EXPECT_EQ(folder.Read(kFile), kTwoEntries);
        EXPECT_TRUE(PanelOpen());
        EXPECT_TRUE(log.Contains(std::string("the value of CY \"") + value + "\" is not a number")) << log.Text();
    }
}

TEST_F(EditQRControllerTest, AFailedWriteKeepsTheEntryInTheListButNotOnScreenAndThePanelOpen) {
    LoadPanel();
    // Set only after the load, so that just the save meets the read-only folder. The fixture's
    // destructor lifts it again for the next test.
    Application::SetStreamingAssetsReadOnly(true);
    panel->Save();
    host.Frame();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02", "QR-03"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"QR-01 Armoire", "QR-02 Pompe"}));
    EXPECT_TRUE(PanelOpen());
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(folder.Read(kFile), kTwoEntries);
}

TEST_F(EditQRControllerTest, AFileThatCouldNotBeReadIsKeptAndThePanelStaysOpenAsForAFailedWrite) {
    // The comma before the closing brace makes this invalid JSON.
    const std::string broken = "{\"qRCodeDataInfos\": [{\"ID\": \"QR-01\",}]}";
    folder.Write(kFile, broken);
    Load();
    host.Frame();
    // LoadPanel would replace the broken file with the valid one, so the panel is fetched by hand
    // here.
    panel = host.ActiveScene()->Find("Editor")->GetComponent<EditQRController>();
    panel->Save();
    host.Frame();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-03"}));
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(PanelOpen());
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(folder.Read(kFile), broken);
    EXPECT_TRUE(log.Contains("The QR configuration isn't saved: " + FilePath())) << log.Text();
}

TEST_F(EditQRControllerTest, ATappedModeToggleChoosesWhichValueIsEdited) {
    // Six toggles side by side under the group's node, the first one on.
    std::string toggles;
    // Toggle i covers x from 200 * i to 200 * i + 100, which leaves gaps of 100 between
    // neighbours; toggle 4 covers 800 to 900.
    for (int i = 0; i < 6; ++i)
        toggles += std::string(i ? "," : "") + R"({"name": "M)" + std::to_string(i) + R"(", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [)" + std::to_string(200 * i) + R"(, 0], "sizeDelta": [100, 100]},
            {"type": "Image"}, {"type": "Toggle", "group": "/Canvas/Modes", "isOn": )" + (i ? "false" : "true") + "}]}";
    extraNodes = R"(, {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Modes", "components": [{"type": "ToggleGroup"}], "children": [)" + toggles + "]}]}";
    // This and extraNodes are pasted into the scene's text by Load, so they must be set before
    // LoadPanel.
    panelFields = R"(, "toggleGroup": "/Canvas/Modes")";
    LoadPanel();
    // A tap is a touch that begins in one frame and ends in the next, at the toggle's middle: for
    // toggle 4 that is (850, 50).
    auto tap = [this](int toggle) {
        for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
            host.Inputs().FeedTouch(0, {200.0f * toggle + 50, 50}, phase);
            host.Frame();
        }
    };
    EXPECT_EQ(panel->CurrentMode, Mode::CX);
    // A toggle's position in the row matches the order CX, CY, CZ, SX, SY, SZ. Toggle 1 is tapped
    // twice running to show that tapping the chosen one neither switches it off nor changes the
    // mode.
    const std::pair<int, Mode> taps[] = {{4, Mode::SY}, {1, Mode::CY}, {1, Mode::CY}, {5, Mode::SZ}, {0, Mode::CX},
                                         {2, Mode::CZ}, {3, Mode::SX}};
    for (auto [toggle, mode] : taps) {
        SCOPED_TRACE(toggle);
        tap(toggle);
        EXPECT_EQ(panel->CurrentMode, mode);
        EXPECT_TRUE(host.ActiveScene()->Find("Canvas/Modes/M" + std::to_string(toggle))->GetComponent<Toggle>()->isOn);
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

}  // namespace
