// The main menu, the scenario managers and the game manager.
#include "App/Managers/AScenarioManager.h"
#include "App/Managers/MainMenuManager.h"
#include "App/Managers/ScenarioManager_Imprimante3D.h"
#include "App/WidgetFixture.h"
#include "App/Widgets/ButtonSelectorElement.h"
#include "Platform/Core/Scene.h"
#include "Platform/Services/Random.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "Vontra/Scenario.h"

namespace {

using namespace WidgetTesting;

class ManagersTest : public WidgetFixture {};

TEST_F(ManagersTest, TheMainMenuLabelsOneButtonPerSceneAndATapLoadsIt) {
    // Served under the name that the menu lists, so the tap at the end has a scene to open. The
    // menu scene loaded next takes its place on screen.
    scenes.Load("Assembly_Line", R"({"name": "Assembly_Line", "nodes": [{"name": "Line"}]})");
    Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Buttons", "components": [)" + RectJson(0, 0, 400, 600) + R"(, {"type": "VerticalLayoutGroup"}],
         "children": [{"name": "Stale"}]},
        {"name": "Menu", "components": [{"type": "MainMenuManager", "_buttonParent": "/Canvas/Buttons", "_scenes": ["Assembly_Line", "Quiz"],
            "_templateButton": {"name": "SceneButton", "active": false, "components": [)" + RectJson(0, 0, 400, 80) + R"(, {"type": "Image"},
                {"type": "Button"}, {"type": "ButtonSelectorElement", "Id": 5, "_text": "Label", "_button": "."}],
                "children": [{"name": "Label", "components": [{"type": "Text", "raycastTarget": false}]}]}}]}]})");
    host.Frame();
    Node* buttons = PlayScript::FindNode("/Canvas/Buttons");
    ASSERT_EQ(buttons->GetChildCount(), 2) << "the stale child is gone";
    std::vector<std::string> labels;
    for (int i = 0; i < 2; ++i) {
        Node* button = buttons->GetChild(i);
        // The template is inactive and carries Id 5, so an active button with Id 0 shows that the
        // menu sets both on the copies.
        EXPECT_TRUE(button->ActiveSelf());
        auto* element = button->GetComponent<ButtonSelectorElement>();
        EXPECT_EQ(element->Id, 0);
        EXPECT_EQ(element->_button->GetColors().normalColor, Color(0.3882353f, 0.7058824f, 0.9254902f, 1));
        labels.push_back(element->_text->GetText());
    }
    // The underscore becomes a space in the label only; the scene is still loaded by its name with
    // the underscore.
    EXPECT_EQ(labels, (std::vector<std::string>{"Assembly Line", "Quiz"}));
    // Height is counted from the bottom: 560 lies 40 below the top of the 600-high column, inside
    // the first 80-high button.
    Play(R"([{"tap": [200, 560]}, {"waitUntil": {"sceneLoaded": "Assembly_Line"}, "timeout": 1}])");
    EXPECT_TRUE(PlayScript::FindNode("/Line"));
}

// The printer manager stands first in the scene on purpose: if it registered itself, Inst would
// return it instead of First. Second then shows that a later manager does not replace the
// registered one.
TEST_F(ManagersTest, TheFirstScenarioManagerStaysRegisteredAndThePrinterOneNeverRegisters) {
    Load(R"({"name": "Printer", "components": [{"type": "ScenarioManager_Imprimante3D"}]},
            {"name": "First", "components": [{"type": "ScenarioManager_Bionettoyage"}]},
            {"name": "Second", "components": [{"type": "AScenarioManager"}]})");
    ASSERT_TRUE(AScenarioManager::Inst());
    EXPECT_EQ(AScenarioManager::Inst()->GetNode().GetName(), "First");
}

TEST_F(ManagersTest, RandomizeScenarioStartsEachScenarioAboutHalfTheTimeAndNamesIt) {
    Load(R"({"name": "Printer", "components": [{"type": "ScenarioManager_Imprimante3D",
                "buseBoucheeScenario": "/Buse", "warpingScenario": "/Warping"}]},
            {"name": "Buse", "components": [{"type": "Scenario"}], "children": [{"name": "B1", "components": [{"type": "CustomTask"}]}]},
            {"name": "Warping", "components": [{"type": "Scenario"}], "children": [{"name": "W1", "components": [{"type": "CustomTask"}]}]})");
    auto* manager = Get<ScenarioManager_Imprimante3D>("/Printer");
    EXPECT_EQ(manager->GetScenarioType(), ScenarioType::None);
    // A fixed seed makes the count of starts repeatable. For 400 even draws the expected count is
    // 200 with a standard deviation of 10, so the limits of 160 and 240 lie four deviations away.
    Random::InitState(5);
    const int draws = 400;
    int buse = 0;
    for (int i = 0; i < draws; ++i) {
        // Remembers where the log ends, so that only the text added by this draw is searched; the
        // names from earlier draws remain in the log.
        const std::size_t before = log.Text().size();
        manager->RandomizeScenario();
        const std::string line = log.Text().substr(before);
        const bool startedBuse = line.find("Init scenario : Buse") != std::string::npos;
        const bool startedWarping = line.find("Init scenario : Warping") != std::string::npos;
        // The two flags must differ, which rejects both a draw that starts nothing and one that
        // starts both scenarios.
        ASSERT_NE(startedBuse, startedWarping);
        ASSERT_EQ(manager->GetScenarioType(), startedBuse ? ScenarioType::BuseBouchee : ScenarioType::Warping);
        buse += startedBuse;
    }
    EXPECT_GT(buse, draws * 0.4);
    EXPECT_LT(buse, draws * 0.6);
}

TEST_F(ManagersTest, TheRKeyReloadsTheSceneAndWithoutAKeyboardNothingHappens) {
    // Served under its own name, as a scene of the project would be.
    ASSERT_FALSE(scenes.Load("Workshop", R"({"name": "Workshop", "nodes": [{"name": "Game", "components": [{"type": "GameManager_Imprimante3D"}]},
                                                                        {"name": "Marker"}]})"));
    // Renaming the node leaves a change that exists only in the running scene. A reload reads the
    // JSON again and brings Marker back, which tells a reload from a scene that merely kept
    // running.
    PlayScript::FindNode("/Marker")->SetName("Touched");
    host.RunFrames(3);
    EXPECT_TRUE(PlayScript::FindNode("/Touched")) << "no keyboard: no reload";
    // The script supplies the key press that was missing during the three frames above, and the
    // short wait gives the reload time to finish.
    Play(R"([{"key": "R"}, {"wait": 0.1}])");
    EXPECT_FALSE(PlayScript::FindNode("/Touched"));
    EXPECT_TRUE(PlayScript::FindNode("/Marker")) << "the scene read again";
}

}  // namespace
