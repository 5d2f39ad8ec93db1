/*
 * Completes tasks in scenes run by a host, then checks the raw score that a test LMS stored for
 * the learner. One fixture starts from a ready token and a fixed attempt; the other goes through
 * the login payload, the opened attempt and the training bundle. Control runs from a task's
 * OnDone, or a direct UpdateRawScore, to the reporter, then through the MoodleAPI client on its
 * node, and comes back as OnScormTracksInserted. The reporter and client outlive scene loads, so
 * set-up loads the login scene before any training scene. Answers come on later frames, so a test
 * must wait before it reads a score.
 */
#include "App/Moodle/MoodleManager.h"

#include "App/LmsFixture.h"
#include "App/Moodle/ConnexionMoodle.h"
#include "Platform/Content/ContentBundle.h"
#include "Platform/Core/Find.h"
#include "Vontra/CustomTask.h"

#include <fstream>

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

// Reports for the demo learner's SCO on attempt 1, the same attempt StoredRaw reads. The counter
// `inserted` rises whenever the client announces an insertion, so a test notes its value before
// sending and waits for it to grow.
class MoodleManagerTest : public LmsFixture {
protected:
    void SetUp() override {
        std::string token = LearnerToken();
        ASSERT_FALSE(scenes.Load("login.scene.json", kLogin));
        manager = MoodleManager::Inst();
        ASSERT_NE(manager, nullptr);
        // The node is looked up in the persistent scene because it is kept across loads; the
        // active scene changes with each Load.
        auto* client = host.PersistentScene().Find("Moodle")->GetComponent<Moodle::MoodleAPI>();
        client->SetHost(server.BaseUrl());
        client->SetToken(token);
        client->OnScormTracksInserted.AddListener(this, "count", [this](Moodle::MoodleAPI*, const auto&) { ++inserted; });
        host.Frame();  // the reporter finds its client
        manager->SetMoodleInfos(static_cast<std::uint32_t>(demo.scoId), 1);
    }

    /// The raw score stored for the demo learner's first attempt.
    std::string StoredRaw() {
        // The first matching track ends the search. "(none)" keeps a score that was never stored
        // apart from one stored as an empty value.
        for (const Lms::Track& track : server.Tracks(demo.userId, demo.scoId, 1))
            if (track.element == "cmi.core.score.raw")
                return track.value;
        return "(none)";
    }
    /// Completes a task and waits for the score it sends to be stored.
    std::string CompleteAndRead(const std::string& path) {
        // Read before OnDone, so that an insertion answered during the wait is counted as new.
        int before = inserted;
        Node* node = nullptr;
        // Names are compared by their ending, so a task or group whose name has gained a prefix is
        // still found. Only direct children of Main are searched, which leaves out the task under
        // Idle.
        for (const auto& root : host.ActiveScene()->GetRootNodes())
            if (root->GetName().ends_with("Main"))
                for (const auto& child : root->Children())
                    if (child->GetName().ends_with(path))
                        node = child.get();
        EXPECT_NE(node, nullptr) << path;
        node->GetComponent<CustomTask>()->OnDone();
        // Waits for one insertion only. A completion that sends two scores needs a further wait in
        // the test, as the last task of the group does.
        EXPECT_TRUE(RunUntil([&] { return inserted > before; })) << log.Text();
        return StoredRaw();
    }

    MoodleManager* manager = nullptr;
    int inserted = 0;
};

// The group and its three tasks make four steps of 25. The first completion already reports two
// steps, so T1 gives 50, T2 75 and T3 100; the group's own completion then computes 125, which is
// stored as 100.00.
TEST_F(MoodleManagerTest, ReportsEachCompletionOfTheSelfPlayingGroupWithTwoDecimals) {
    // The SCO number and the attempt are logged with nothing between them.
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
    // The wait's result is not checked here because the exact count on the next line fails if the
    // second score never came, and also if a third one did.
    RunUntil([&] { return inserted >= before + 2; });
    EXPECT_EQ(inserted, before + 2);
    EXPECT_TRUE(log.Contains("with score 125"));
    EXPECT_EQ(StoredRaw(), "100.00");
}

// The scene has a self-playing group with a task, as the training scene does, so the missing
// set-up line cannot be put down to a scene with nothing to count.
TEST_F(MoodleManagerTest, TheHomeSceneIsNotScanned) {
    // Drops the lines of the login load, so the absence checked below concerns this load alone.
    log.Clear();
    ASSERT_FALSE(scenes.Load("Home.scene.json", R"({"name": "Home", "nodes": [
        {"name": "Main", "components": [{"type": "GroupTasks", "selfPlay": true}],
         "children": [{"name": "T1", "components": [{"type": "CustomTask"}]}]}]})"));
    EXPECT_TRUE(log.Contains(" Scene loaded: Home"));
    EXPECT_FALSE(log.Contains("SetupTasksProgress"));
    EXPECT_EQ(manager->progressStep, 1);
}

// The log gets the score as computed and the LMS gets it capped and with two decimals: 250 is
// stored as 100.00 and a third of 100 as 33.33. There is no lower limit, so -5 is stored as -5.00.
TEST_F(MoodleManagerTest, CapsAboveOneHundredAndSendsNegativeScoresAsTheyAre) {
    int before = inserted;
    manager->UpdateRawScore(250.0f);
    // Each score's insertion is awaited before the next is sent. Sent together, the middle score
    // could be replaced by the newer one and never reach the LMS.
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

// A score computed while an insertion is unanswered waits for that answer. Here the answer never
// comes, so a reporter that still counted the first insertion as under way would hold 30 back for
// good.
TEST_F(MoodleManagerTest, AnInsertionStoppedWithItsClientDoesNotHoldBackTheNextScores) {
    Node* moodle = host.PersistentScene().Find("Moodle");
    manager->UpdateRawScore(10.0f);
    moodle->SetActive(false);  // the exchange stops unanswered
    moodle->SetActive(true);
    host.RunFrames(5);
    // Noted after the five frames, so the wait below is for the insertion of 30 and not for
    // anything left from the first score.
    int before = inserted;
    manager->UpdateRawScore(30.0f);
    ASSERT_TRUE(RunUntil([&] { return inserted > before; })) << log.Text();
    EXPECT_EQ(StoredRaw(), "30.00");
}

TEST_F(MoodleManagerTest, WithoutAClientAScoreIsLoggedAndNotSent) {
    manager->api = {};
    // Set-up talks to the LMS too, so the log is emptied before checking that no insertion request
    // appears in it.
    log.Clear();
    manager->UpdateRawScore(50.0f);
    host.RunFrames(5);
    EXPECT_TRUE(log.Contains("with score 50"));
    EXPECT_TRUE(log.Contains("No LMS client to send the score to"));
    EXPECT_FALSE(log.Contains("mod_tamberol_insert_tamberol_tracks"));
}

TEST_F(MoodleManagerTest, ASecondReporterDestroysItsOwnNodeAndTheFirstKeepsItsState) {
    ASSERT_FALSE(scenes.Load("again.scene.json", R"({"name": "Again", "nodes": [
        {"name": "Copy", "components": [{"type": "MoodleManager"}]}]})"));
    // The duplicate's node is looked for after a frame, which gives its removal time to take
    // effect.
    host.Frame();
    EXPECT_EQ(host.ActiveScene()->Find("Copy"), nullptr);
    EXPECT_EQ(MoodleManager::Inst(), manager);
    EXPECT_TRUE(manager->api) << "the client survives the load with the reporter";
    // The attempt is still the one given in set-up, so loading the duplicate did not reset it.
    EXPECT_EQ(MoodleManager::m_nbattempts, 1u);
}

}  // namespace

namespace {

using namespace AppTesting;
using Corvane::Vontra::Runtime::CustomTask;

/// The login screen and, on a node kept across loads, the LMS client and the reporter.
constexpr const char* kRoadLogin = R"({"name": "Login", "nodes": [
  {"name": "Moodle", "components": [{"type": "MoodleAPI", "host": "${lms.baseUrl}"}, {"type": "MoodleManager"}]},
  {"name": "Login", "components": [{"type": "ConnexionMoodle", "lmsBaseUrl": "${lms.baseUrl}", "wstoken": "${lms.wstoken}"}]}]})";
/// The login screen once more, the client and the reporter being kept from the first load.
constexpr const char* kRoadLoginAgain = R"({"name": "Login", "nodes": [
  {"name": "Login", "components": [{"type": "ConnexionMoodle", "lmsBaseUrl": "${lms.baseUrl}", "wstoken": "${lms.wstoken}"}]}]})";
/// A self-playing ordered group with a nested ordered group: five tasks counted, so S2's
/// completion reports 80, then the nested group's 100 and the main group's (capped) 100, in one
/// call.
constexpr const char* kNestedTraining = R"({"name": "Training", "nodes": [
  {"name": "Main", "components": [{"type": "GroupTasks", "isOrdered": true, "selfPlay": true}], "children": [
    {"name": "T1", "components": [{"type": "CustomTask"}]},
    {"name": "Sub", "components": [{"type": "GroupTasks", "isOrdered": true}], "children": [
      {"name": "S1", "components": [{"type": "CustomTask"}]},
      {"name": "S2", "components": [{"type": "CustomTask"}]}]}]}]})";

/// The whole road (QR login, attempt, bundle, scenario, scores) against a test LMS that holds
/// each request 0 to 30 ms at random, so that overlapping requests are answered in any order.
class ScoreRoadTest : public LmsFixture {
protected:
    ScoreRoadTest() : LmsFixture(0, 30) {}

    void SetUp() override {
        // The login scene refers to both settings by name, so they are in place before it is
        // loaded.
        Application::SetSetting("lms.baseUrl", server.BaseUrl());
        Application::SetSetting("lms.wstoken", kSiteToken);
        ASSERT_TRUE(server.SetActivityBundle(demo.activityId, TrainingBundle()));
        ASSERT_FALSE(scenes.Load("login.scene.json", kRoadLogin));
        host.Frame();
        client = host.PersistentScene().Find("Moodle")->GetComponent<Moodle::MoodleAPI>();
    }

    std::string TrainingBundle() {
        std::filesystem::path folder = dataFolder / "training";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "project.json") << R"({"scenes": ["training.scene.json"]})";
        std::ofstream(folder / "training.scene.json") << kNestedTraining;
        // Both streams above are temporaries, closed at the end of their statements, so the files
        // are complete on disk when the folder is packed.
        Result<std::vector<std::byte>> bytes = ContentBundle::Build(folder);
        // The length is passed explicitly because the bundle is binary and a zero byte would
        // otherwise end the string.
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }

    /// Signs in with a scanned payload and waits for the scenario, its attempt open.
    void SignIn(std::uint32_t attempt) {
        auto* login = host.ActiveScene()->Find("Login")->GetComponent<ConnexionMoodle>();
        login->ReadTamberolQRCodeData(server.LoginPayload(demo.userId, demo.activityId));
        // Both conditions are needed: the scene name alone does not show that the expected attempt
        // is open, and the attempt number alone does not show that the scenario is loaded.
        ASSERT_TRUE(RunUntil([&] { return host.ActiveScene()->name == "Training" && MoodleManager::m_nbattempts == attempt; }))
            << log.Text();
        host.Frame();  // the group starts itself
    }
    void Complete(const std::string& name) {
        for (CustomTask* task : FindObjectsOfType<CustomTask>())
            if (task->GetNode().GetName().ends_with(name)) {
                // In an ordered group a task plays once the one before it is done, so completing
                // tasks out of order fails here and does not produce a misleading score.
                ASSERT_TRUE(task->Playing()) << name;
                task->OnDone();
                return;
            }
        ADD_FAILURE() << name;
    }
    std::string StoredRaw(std::uint32_t attempt) {
        for (const Lms::Track& track : server.Tracks(demo.userId, demo.scoId, attempt))
            if (track.element == "cmi.core.score.raw")
                return track.value;
        return "(none)";
    }
    // True when no web request is active, whatever its purpose. It can also hold before a request
    // has started, so waits for a result pair it with a second condition.
    bool Quiet() { return WebRequestPump::Shared().ActiveCount() == 0; }

    Moodle::MoodleAPI* client = nullptr;
};

// With steps of 20, each run computes 40, 60, 80, 100 and 120. Random delays must not let an older
// score be stored after the last one, so every attempt has to end at 100.00.
TEST_F(ScoreRoadTest, TheLmsEndsWithTheLastScoreOfEveryRun) {
    constexpr std::uint32_t kRuns = 8;
    for (std::uint32_t attempt = 1; attempt <= kRuns; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        if (attempt > 1) {
            // Later runs use the login scene without the client and reporter, which are still
            // alive from the first load; a second reporter would destroy its own node.
            ASSERT_FALSE(scenes.Load("login-again.scene.json", kRoadLoginAgain));
        }
        host.Frame();
        SignIn(attempt);
        Complete("T1");
        // The gap is 1, 2, 0, 1 and so on frames, so the runs cover both overlapping and more
        // widely spaced scores.
        host.RunFrames(static_cast<int>(attempt % 3));  // the next score sometimes overlaps this one
        Complete("S1");
        host.RunFrames(1);
        Complete("S2");  // 80, 100 and 100 in one call
        // An attempt starts with a stored score of 0, so a value other than that shows that a
        // score has arrived.
        ASSERT_TRUE(RunUntil([&] { return Quiet() && StoredRaw(attempt) != "0"; })) << log.Text();
        host.RunFrames(5);
        EXPECT_EQ(StoredRaw(attempt), "100.00");
    }
    EXPECT_EQ(log.Count("with score 120"), static_cast<int>(kRuns)) << "the last score computed, before the cap";
}

// While 20 is on its way, 40, 60 and 80 are each replaced by the newer score, and 90.5 goes out
// once the answer is in. Five scores are logged and two are stored.
TEST_F(ScoreRoadTest, ABurstOfScoresSendsTheFirstAndTheLastAndEveryOneIsLogged) {
    SignIn(1);
    // Sign-in requests must be finished before the listener is added, or they could disturb its
    // count.
    ASSERT_TRUE(RunUntil([&] { return Quiet(); }));
    int inserted = 0;
    std::vector<std::string> stored;
    client->OnScormTracksInserted.AddListener(this, "count", [&](Moodle::MoodleAPI*, const auto&) {
        ++inserted;
        stored.push_back(StoredRaw(1));
    });
    log.Clear();
    MoodleManager* manager = MoodleManager::Inst();
    for (float score : {20.0f, 40.0f, 60.0f, 80.0f, 90.5f})
        manager->UpdateRawScore(score);
    ASSERT_TRUE(RunUntil([&] { return Quiet() && inserted == 2; })) << log.Text();
    // Extra frames give an unwanted third insertion the chance to show up.
    host.RunFrames(5);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(stored, (std::vector<std::string>{"20.00", "90.50"}));
    EXPECT_EQ(log.Count("Update track " + std::to_string(demo.scoId) + ", 1 with score "), 5);
}

// A refusal must free the reporter for the next score just as a success does. Five scores are
// computed, but the two that follow 80 merge into one insertion, so four refusals are logged.
TEST_F(ScoreRoadTest, ALearnerSuspendedAfterSignInGetsOneErrorLinePerRefusedInsertion) {
    SignIn(1);
    ASSERT_TRUE(RunUntil([&] { return Quiet(); }));
    ASSERT_TRUE(server.GetSite().SetSuspended(demo.userId, true));
    log.Clear();
    const std::string refused = "Error: wsaccessusersuspended - Refused web service access for suspended username: ";
    Complete("T1");
    // Waiting for the refusal before completing the next task keeps the scores from merging, which
    // would lower the count.
    ASSERT_TRUE(RunUntil([&] { return Quiet() && log.Count(refused) == 1; })) << log.Text();
    Complete("S1");
    ASSERT_TRUE(RunUntil([&] { return Quiet() && log.Count(refused) == 2; })) << log.Text();
    Complete("S2");  // 80 goes out; the newest 100 waits for its answer and goes out next
    ASSERT_TRUE(RunUntil([&] { return Quiet() && log.Count(refused) == 4; })) << log.Text();
    host.RunFrames(5);
    EXPECT_EQ(log.Count(refused), 4);
    EXPECT_EQ(log.Count("Update track "), 5);
    EXPECT_EQ(StoredRaw(1), "0") << "the attempt keeps its initial score";
}

}  // namespace
