#include "App/Moodle/MoodleManager.h"

#include "App/LmsFixture.h"
#include "Vontra/CustomTask.h"

namespace {

using namespace AppTesting;
using Corvane::Vontra::Runtime::CustomTask;

/// The reporter and its client on one node, kept across loads.
constexpr const char* kLogin = R"({"name": "Login", "nodes": [
  {"name": "Moodle", "components": [{"type": "MoodleAPI"}, {"type": "MoodleManager"}]}]})";

/// A self-playing ordered group of three tasks, and a group that does not play itself.
constexpr const char* kScenario = R"({"name": "Training", "nodes": [
  {"name": "Main", "components": [{"type": "GroupTasks", "isOrdered": true, "selfPlay": true}],
   "children": [{"name": "T1", "components": [{"type": "CustomTask"}]},
                {"name": "T2", "components": [{"type": "CustomTask"}]},
                {"name": "T3", "components": [{"type": "CustomTask"}]}]},
  {"name": "Idle", "components": [{"type": "GroupTasks"}],
   "children": [{"name": "Other", "components": [{"type": "CustomTask"}]}]}]})";

class MoodleManagerTest : public LmsFixture {
protected:
    void SetUp() override {
        std::string token = LearnerToken();
        ASSERT_FALSE(scenes.Load("login.scene.json", kLogin));
        manager = MoodleManager::Inst();
        ASSERT_NE(manager, nullptr);
        auto* client = host.PersistentScene().Find("Moodle")->GetComponent<Moodle::MoodleAPI>();
        client->SetHost(server.BaseUrl());
        client->SetToken(token);
        client->OnScormTracksInserted.AddListener(this, "count", [this](Moodle::MoodleAPI*, const auto&) { ++inserted; });
        host.Frame();  // the reporter finds its client
        manager->SetMoodleInfos(static_cast<std::uint32_t>(demo.scoId), 1);
    }

    /// The raw score stored for the demo learner's first attempt.
    std::string StoredRaw() {
        for (const Lms::Track& track : server.Tracks(demo.userId, demo.scoId, 1))
            if (track.element == "cmi.core.score.raw")
                return track.value;
        return "(none)";
    }
    /// Completes a task and waits for the score it sends to be stored.
    std::string CompleteAndRead(const std::string& path) {
        int before = inserted;
        Node* node = nullptr;
        for (const auto& root : host.ActiveScene()->GetRootNodes())
            if (root->GetName().ends_with("Main"))
                for (const auto& child : root->Children())
                    if (child->GetName().ends_with(path))
                        node = child.get();
        EXPECT_NE(node, nullptr) << path;
        node->GetComponent<CustomTask>()->OnDone();
        EXPECT_TRUE(RunUntil([&] { return inserted > before; })) << log.Text();
        return StoredRaw();
    }

    MoodleManager* manager = nullptr;
    int inserted = 0;
};

TEST_F(MoodleManagerTest, ReportsEachCompletionOfTheSelfPlayingGroupWithTwoDecimals) {
    EXPECT_TRUE(log.Contains("SetMoodleInfos" + std::to_string(demo.scoId) + "1"));
    ASSERT_FALSE(scenes.Load("training.scene.json", kScenario));
    EXPECT_TRUE(log.Contains(" Scene loaded: Training"));
    EXPECT_TRUE(log.Contains("SetupTasksProgress : 2"));
    EXPECT_TRUE(log.Contains("Main group task Main : 4")) << "the group counts itself";
    EXPECT_TRUE(log.Contains("100.0f / nbMainTasks : 25"));
    host.Frame();  // the group starts itself
    EXPECT_EQ(CompleteAndRead("T1"), "50.00");
    EXPECT_EQ(CompleteAndRead("T2"), "75.00");
    // The last child completes the group too: two scores, "100.00" then the capped "100.00".
    int before = inserted;
    EXPECT_EQ(CompleteAndRead("T3"), "100.00");
    RunUntil([&] { return inserted >= before + 2; });
    EXPECT_EQ(inserted, before + 2);
    EXPECT_TRUE(log.Contains("with score 125"));
    EXPECT_EQ(StoredRaw(), "100.00");
}

TEST_F(MoodleManagerTest, TheHomeSceneIsNotScanned) {
    log.Clear();
    ASSERT_FALSE(scenes.Load("Home.scene.json", R"({"name": "Home", "nodes": [
        {"name": "Main", "components": [{"type": "GroupTasks", "selfPlay": true}],
         "children": [{"name": "T1", "components": [{"type": "CustomTask"}]}]}]})"));
    EXPECT_TRUE(log.Contains(" Scene loaded: Home"));
    EXPECT_FALSE(log.Contains("SetupTasksProgress"));
    EXPECT_EQ(manager->progressStep, 1);
}

TEST_F(MoodleManagerTest, CapsAboveOneHundredAndSendsNegativeScoresAsTheyAre) {
    int before = inserted;
    manager->UpdateRawScore(250.0f);
    RunUntil([&] { return inserted > before; });
    EXPECT_TRUE(log.Contains("with score 250"));
    EXPECT_EQ(StoredRaw(), "100.00");
    manager->UpdateRawScore(100.0f / 3.0f);
    RunUntil([&] { return inserted > before + 1; });
    EXPECT_EQ(StoredRaw(), "33.33");
    manager->UpdateRawScore(-5.0f);
    RunUntil([&] { return inserted > before + 2; });
    EXPECT_EQ(StoredRaw(), "-5.00");
}

TEST_F(MoodleManagerTest, ASecondReporterDestroysItsOwnNodeAndTheFirstKeepsItsState) {
    ASSERT_FALSE(scenes.Load("again.scene.json", R"({"name": "Again", "nodes": [
        {"name": "Copy", "components": [{"type": "MoodleManager"}]}]})"));
    host.Frame();
    EXPECT_EQ(host.ActiveScene()->Find("Copy"), nullptr);
    EXPECT_EQ(MoodleManager::Inst(), manager);
    EXPECT_TRUE(manager->api) << "the client survives the load with the reporter";
    EXPECT_EQ(MoodleManager::m_nbattempts, 1u);
}

}  // namespace
