/*
 * Checks the guide that tells a learner which step is running, what to do, what went wrong and, at
 * the end, the score. One JSON scene holds a self-starting scenario, two cards of text and the
 * guide that links them. The tests complete tasks through Finish, which runs a frame so that the
 * guide can catch up, and then read texts and visibility from the nodes. Tasks must be finished in
 * scenario order, since each completion starts the next task.
 */
#include "App/Guidance/StepGuide.h"

#include "App/AppTypes.h"
#include "App/Scenarios/Score/ScoreTracker.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/UI/Text.h"
#include "Support/InlineScene.h"
#include "Vontra/ATaskScenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Corvane::Vontra::Runtime::ATaskScenario;

/// A two-step scenario (a task, then an ordered group of two) and its guide with both cards.
constexpr const char* kScene = R"({"nodes": [
    {"name": "Score", "components": [{"type": "ScoreTracker"}]},
    {"name": "Scenario", "components": [{"type": "Scenario", "selfStart": true}], "children": [
        {"name": "Close", "components": [{"type": "CustomTask", "description": "Fermez la vanne d'entrée"}]},
        {"name": "Seal", "components": [{"type": "GroupTasks", "isOrdered": true, "taskName": "Joint"}], "children": [
            {"name": "Remove", "components": [{"type": "CustomTask", "description": "Retirez l'ancien joint"}]},
            {"name": "Fit", "components": [{"type": "CustomTask", "description": "Posez le joint neuf"}]}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Card", "children": [
            {"name": "Step", "components": [{"type": "Text"}]},
            {"name": "Instruction", "components": [{"type": "Text"}]},
            {"name": "Feedback", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]},
        {"name": "Done", "children": [
            {"name": "Message", "components": [{"type": "Text"}]},
            {"name": "Score", "components": [{"type": "Text"}]}]}]},
    {"name": "Guide", "components": [{"type": "StepGuide", "m_scenario": "/Scenario",
        "m_instructionCard": "/Canvas/Card", "m_stepText": "/Canvas/Card/Step", "m_instructionText": "/Canvas/Card/Instruction",
        "m_feedback": "/Canvas/Card/Feedback", "m_feedbackText": "/Canvas/Card/Feedback/Text",
        "m_completionCard": "/Canvas/Done", "m_completionText": "/Canvas/Done/Message", "m_scoreText": "/Canvas/Done/Score",
        "m_scoreTracker": "/Score"%s}]}]})";

class StepGuideTest : public testing::Test {
protected:
    // `host` is declared before `scenes`, so it is already built when `scenes` receives it. The
    // app's types must be registered before a scene names them.
    StepGuideTest() : scenes(host) { RegisterAppTypes(); }

    // `guideFields` replaces the %s after the guide's last field, so it must begin with a comma.
    // kScene serves as a printf format, so a literal percent sign in it would have to be doubled.
    void Load(const std::string& guideFields = "") {
        char text[4096];
        std::snprintf(text, sizeof text, kScene, guideFields.c_str());
        Error error = scenes.Load("guide.scene.json", text);
        ASSERT_FALSE(error) << error.ToString();
        // Gives the self-starting scenario and the guide time to reach the first step; the tests
        // read the card right after Load.
        host.RunFrames(2);
        guide = Find("Guide")->GetComponent<StepGuide>();
    }
    Node* Find(const std::string& path) { return host.ActiveScene()->Find(path); }
    std::string TextOf(const std::string& path) { return Find(path)->GetComponent<Text>()->text; }
    bool Shown(const std::string& path) { return Find(path)->ActiveInHierarchy(); }
    // A running task's node has "-> " in front of its name, so that name is tried first and the
    // plain one second: "/Scenario/Close" is looked up as "/Scenario/-> Close". Only the last part
    // is handled this way, so callers write a running parent's marker themselves, as in
    // "/Scenario/-> Seal/Remove".
    void Finish(const std::string& task) {
        Node* node = nullptr;
        for (const char* prefix : {"-> ", ""})
            if (!node)
                node = Find(task.substr(0, task.rfind('/') + 1) + prefix + task.substr(task.rfind('/') + 1));
        ASSERT_NE(node, nullptr) << task;
        node->GetComponent<ATaskScenario>()->OnDone();
        host.RunFrames(1);
    }

    Host host;
    InlineScenes scenes;
    StepGuide* guide = nullptr;
};

TEST_F(StepGuideTest, TheCardFollowsTheStepsAndTheDeepestRunningTaskSaysWhatToDo) {
    Load();
    // The total counts the scenario's direct children. The group is one step whatever it contains,
    // so finishing its first child below changes the instruction but not the number.
    EXPECT_EQ(TextOf("/Canvas/Card/Step"), "Étape 1 / 2");
    EXPECT_EQ(TextOf("/Canvas/Card/Instruction"), "Fermez la vanne d'entrée");
    EXPECT_TRUE(Shown("/Canvas/Card"));
    EXPECT_FALSE(Shown("/Canvas/Done"));
    EXPECT_FALSE(Shown("/Canvas/Card/Feedback"));

    Finish("/Scenario/Close");
    EXPECT_EQ(TextOf("/Canvas/Card/Step"), "Étape 2 / 2");
    EXPECT_EQ(TextOf("/Canvas/Card/Instruction"), "Retirez l'ancien joint") << "the group's running child";
    Finish("/Scenario/-> Seal/Remove");
    EXPECT_EQ(TextOf("/Canvas/Card/Step"), "Étape 2 / 2");
    EXPECT_EQ(TextOf("/Canvas/Card/Instruction"), "Posez le joint neuf");

    // The scene may say more during the task: its text stays until the task changes.
    Find("/Canvas/Card/Instruction")->GetComponent<Text>()->SetText("Graissez le joint avant de le poser");
    // Several frames pass to show that the guide writes the instruction only when the task
    // changes, not on each frame.
    host.RunFrames(3);
    EXPECT_EQ(TextOf("/Canvas/Card/Instruction"), "Graissez le joint avant de le poser");
}

TEST_F(StepGuideTest, FeedbackShowsForItsTimeAndGoesWithTheStep) {
    Load();
    guide->ShowFeedback("Ce n'est pas la bonne vanne");
    host.RunFrames(1);
    EXPECT_TRUE(Shown("/Canvas/Card/Feedback"));
    EXPECT_EQ(TextOf("/Canvas/Card/Feedback/Text"), "Ce n'est pas la bonne vanne");
    // At 60 frames a second this is just past 3 s, and the 120 frames that follow bring it just
    // past 5 s, so the two checks lie on either side of the 4 s limit.
    host.RunFrames(60 * 3);
    EXPECT_TRUE(Shown("/Canvas/Card/Feedback"));
    host.RunFrames(60 * 2);
    EXPECT_FALSE(Shown("/Canvas/Card/Feedback")) << "gone after 4 s";

    // Shown again and cut short: only one frame runs before the check, so it is the change of step
    // that hides it, not its time running out.
    guide->ShowFeedback("Encore raté");
    Finish("/Scenario/Close");
    EXPECT_FALSE(Shown("/Canvas/Card/Feedback")) << "a new step starts without the last step's feedback";
    EXPECT_EQ(TextOf("/Canvas/Card/Feedback/Text"), "");
}

TEST_F(StepGuideTest, TheLastStepDoneShowsTheCompletionCardWithTheScore) {
    // Only one instruction is given for two steps. The first step uses it and the second falls
    // back to the running task's description.
    Load(R"(, "m_instructions": ["Coupez l'arrivée d'eau"], "p_completionMessage": "Pompe remise en service")");
    EXPECT_EQ(TextOf("/Canvas/Card/Instruction"), "Coupez l'arrivée d'eau") << "the scene's own text first";
    auto* tracker = Find("Score")->GetComponent<ScoreTracker>();
    // Tracking is started before the score is added, and 2.5 must appear on the card with its
    // decimal.
    tracker->StartTracking();
    tracker->AddScore("valve", 2.5f);
    Finish("/Scenario/Close");
    EXPECT_EQ(TextOf("/Canvas/Card/Instruction"), "Retirez l'ancien joint") << "no text given for the second step";
    Finish("/Scenario/-> Seal/Remove");
    Finish("/Scenario/-> Seal/Fit");
    EXPECT_TRUE(guide->IsCompleted());
    EXPECT_FALSE(Shown("/Canvas/Card"));
    EXPECT_TRUE(Shown("/Canvas/Done"));
    EXPECT_EQ(TextOf("/Canvas/Done/Message"), "Pompe remise en service");
    EXPECT_EQ(TextOf("/Canvas/Done/Score"), "Score : 2.5");
}

TEST_F(StepGuideTest, AGroupIsFollowedByItsChildTasks) {
    // The scene already sets m_scenario, so the key occurs twice in the object and the test relies
    // on the later null winning. With no scenario, the guide follows the group.
    Load(R"(, "m_scenario": null, "m_group": "/Scenario/Seal")");
    EXPECT_EQ(TextOf("/Canvas/Card/Instruction"), "") << "the group has not started";
    Finish("/Scenario/Close");
    // The steps are now the group's own children, so Remove is 1 of 2 and Fit 2 of 2. Finishing
    // Fit completes the guide because the group is done.
    EXPECT_EQ(TextOf("/Canvas/Card/Step"), "Étape 1 / 2");
    EXPECT_EQ(TextOf("/Canvas/Card/Instruction"), "Retirez l'ancien joint");
    Finish("/Scenario/-> Seal/Remove");
    EXPECT_EQ(TextOf("/Canvas/Card/Step"), "Étape 2 / 2");
    Finish("/Scenario/-> Seal/Fit");
    EXPECT_TRUE(Shown("/Canvas/Done"));
}

}  // namespace
