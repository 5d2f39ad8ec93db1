/*
 * Drives a console scene from its login fields to the insertion of test tracks and counts the
 * requests at each stage. Connect signs in, then the answers lead from the user to the activities,
 * their SCOs, each SCO's tracks and attempt count, and last the insertions into SCO 9. Since each
 * answer triggers the next requests, the tests run frames until the log shows the stage they need.
 * The remaining tests stop the chain at its start, through a refused login and through a missing
 * client.
 */
#include "App/Moodle/TestSendTracksMoodle.h"

#include "App/LmsFixture.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"

namespace {

using namespace AppTesting;

// The console's fields are given as scene paths, and the button reaches the component by node path
// and type name, so renaming a node here means changing those paths too. Welcome starts inactive,
// which lets the tests see it being opened.
constexpr const char* kConsole = R"({"name": "Console", "nodes": [
  {"name": "Connexion", "children": [
    {"name": "User", "components": [{"type": "InputField"}]},
    {"name": "Password", "components": [{"type": "InputField", "isPassword": true}]},
    {"name": "Connect", "components": [{"type": "Button",
        "onClick": [{"target": "/Console#TestSendTracksMoodle", "call": "Connect"}]}]}]},
  {"name": "Welcome", "active": false, "children": [
    {"name": "Text", "components": [{"type": "Text"}]},
    {"name": "Activities", "components": [{"type": "Text"}]},
    {"name": "Scoes", "components": [{"type": "Text"}]}]},
  {"name": "Console", "components": [
    {"type": "MoodleAPI"},
    {"type": "TestSendTracksMoodle", "m_identifiant": "/Connexion/User", "m_password": "/Connexion/Password",
     "m_textWelcome": "/Welcome/Text", "m_nbActivity": "/Welcome/Activities", "m_textCourseID": "/Welcome/Scoes",
     "m_canvaConnexion": "/Connexion", "m_canvaWelcome": "/Welcome"}]}]})";

/// An account with two activities; the second one's SCO is SCO 9 (the test SCO).
class TestSendTracksMoodleTest : public LmsFixture {
protected:
    void SetUp() override {
        Lms::Site& site = server.GetSite();
        // The play script below types this account's password as plain text, so the two must stay
        // equal or the login is refused.
        learner = site.CreateUser({.username = "console", .password = kPassword, .firstname = "Ada", .lastname = "Morel"});
        std::int64_t course = site.CreateCourse("Maintenance", "MAINT");
        std::int64_t other = site.CreateCourse("Elsewhere", "ELSE");
        site.Enrol(learner, course);
        // SCOs of a course the learner doesn't follow, so that the learner's second SCO is SCO 9
        // (each activity also lists its organisation item, as the LMS does).
        std::int64_t filler = site.CreateScorm(other, "Filler");
        // The id comes from the creation itself, so the loop has no step of its own and stops once
        // SCO 5 exists. The two activities then take 6 and 7, and 8 and 9, for their organisation
        // item and SCO.
        for (std::int64_t id = 0; id < 5;)
            id = site.CreateSco(filler, "filler", "Filler");
        std::int64_t first = site.CreateScorm(course, "Pump");
        site.CreateSco(first, "pump-sco", "Pump SCO");
        std::int64_t second = site.CreateScorm(course, "Valve");
        // The console's test tracks go to SCO 9, so set-up stops here if a change in the fixture's
        // own data shifts the numbering.
        ASSERT_EQ(site.CreateSco(second, "valve-sco", "Valve SCO"), 9);

        ASSERT_FALSE(scenes.Load("console.scene.json", kConsole));
        console = host.ActiveScene()->Find("Console")->GetComponent<TestSendTracksMoodle>();
        host.ActiveScene()->Find("Console")->GetComponent<Moodle::MoodleAPI>()->SetHost(server.BaseUrl());
        host.Frame();
    }
    // Counts the test LMS's request lines for one function. The arrow after the name keeps a
    // longer function name with the same beginning from being counted.
    int Count(const std::string& function) { return log.Count("lms: GET /webservice/rest/server.php " + function + " -> "); }

    std::int64_t learner = 0;
    TestSendTracksMoodle* console = nullptr;
};

TEST_F(TestSendTracksMoodleTest, ChainAsksEveryScoTwiceAndInsertsTheTestTracksIntoSco9) {
    // The script waits for eight OK lines: four listed SCOs, each handled by two listeners, with
    // one insertion each.
    Result<std::shared_ptr<PlayScript>> script = PlayScript::Parse(R"([
        {"type": {"path": "/Connexion/User", "text": "console"}},
        {"type": {"path": "/Connexion/Password", "text": "Demo-Pass-2026"}},
        {"click": "/Connexion/Connect"},
        {"waitUntil": {"logCount": {"text": "OK", "atLeast": 8}}, "timeout": 20}])", "console.play.json");
    ASSERT_TRUE(script);
    (*script)->Attach(host);
    ASSERT_TRUE(RunUntil([&] { return (*script)->IsFinished(); }));
    ASSERT_FALSE((*script)->Failure()) << *(*script)->Failure() << log.Text();
    // One SCO request per activity; both SCO listeners ask each listed SCO's tracks and attempt
    // count, and every attempt-count answer inserts the test tracks once.
    const int listed = log.Count("Sco ") / 2;
    // Waits for at least the expected numbers and ignores the result. The exact comparisons below
    // then name the request that was missing or sent too often.
    RunUntil([&] {
        return Count("mod_tamberol_get_tamberol_sco_tracks") >= 2 * listed &&
               Count("mod_scorm_get_scorm_attempt_count") >= 2 * listed &&
               Count("mod_tamberol_insert_tamberol_tracks") >= 2 * listed;
    });
    host.RunFrames(10);  // nothing more is on its way
    EXPECT_EQ(listed, 4) << "two activities, each with its organisation item and one SCO";
    EXPECT_EQ(Count("mod_scorm_get_scorm_scoes"), 2);
    EXPECT_EQ(Count("mod_tamberol_get_tamberol_sco_tracks"), 2 * listed);
    EXPECT_EQ(Count("mod_scorm_get_scorm_attempt_count"), 2 * listed);
    EXPECT_EQ(Count("mod_tamberol_insert_tamberol_tracks"), 2 * listed);
    EXPECT_EQ(log.Count("OK"), 2 * listed);
    // Reads the attempt the console holds at the end. Eight insertions were made, yet twelve
    // tracks are expected, so repeats must not pile up within that attempt.
    std::vector<Lms::Track> stored = server.Tracks(learner, 9, console->Nbattempts);
    EXPECT_EQ(stored.size(), 12u) << "the twelve test tracks went to SCO 9";

    EXPECT_TRUE(log.Contains("User id : " + std::to_string(learner)));
    EXPECT_TRUE(log.Contains("NB scorm packages available : 2"));
    EXPECT_EQ(host.ActiveScene()->Find("Welcome/Text")->GetComponent<Text>()->text, "Bienvenue Ada Morel");
    // The two escaped bytes are the UTF-8 form of the accented letter. The "s" after them is not a
    // hexadecimal digit, so it ends the escape.
    EXPECT_EQ(host.ActiveScene()->Find("Welcome/Activities")->GetComponent<Text>()->text,
              "Nombre d'activit\xC3\xA9s disponibles : 2");
    // The two SCO answers may come back in either order.
    std::string identifiers = host.ActiveScene()->Find("Welcome/Scoes")->GetComponent<Text>()->text;
    EXPECT_NE(identifiers.find("pump-sco, "), std::string::npos) << identifiers;
    EXPECT_NE(identifiers.find("valve-sco, "), std::string::npos) << identifiers;
    // Comparing lengths works for either order of the answers: 7 + 10 + 7 + 11 = 35 characters. It
    // also shows that the two listeners do not both write the identifiers.
    EXPECT_EQ(identifiers.size(), std::string("ORG-3, pump-sco, ORG-4, valve-sco, ").size()) << identifiers;
    EXPECT_FALSE(host.ActiveScene()->Find("Connexion")->ActiveSelf());
    EXPECT_TRUE(host.ActiveScene()->Find("Welcome")->ActiveSelf());
    EXPECT_FALSE(log.Contains(kPassword)) << "the password is never logged";
}

// The welcome panel is open even though the login failed, so opening it does not depend on a
// successful answer. The chain itself ends there, and the user is never looked up.
TEST_F(TestSendTracksMoodleTest, ARefusedLoginEndsTheChainWithTheErrorAndLeavesTheWelcomePanel) {
    host.ActiveScene()->Find("Connexion/User")->GetComponent<InputField>()->Type("console");
    host.ActiveScene()->Find("Connexion/Password")->GetComponent<InputField>()->Type("wrong password");
    console->Connect();
    ASSERT_TRUE(RunUntil([&] { return log.Contains("[ERR]") || log.Count("Invalid login") > 0; })) << log.Text();
    // Gives a user request sent in spite of the error time to reach the log before its absence is
    // checked.
    host.RunFrames(10);
    EXPECT_EQ(Count("core_user_get_users_by_field"), 0);
    EXPECT_TRUE(host.ActiveScene()->Find("Welcome")->ActiveSelf());
}

TEST_F(TestSendTracksMoodleTest, WithoutAClientConnectLogsWhyAndSendsNothing) {
    console->api = {};
    // Emptied so that neither the message nor a request line can come from set-up.
    log.Clear();
    console->Connect();
    host.RunFrames(5);
    EXPECT_TRUE(log.Contains("The console has no LMS client on its node"));
    EXPECT_FALSE(log.Contains("lms: GET"));
}

}  // namespace
