/*
 * Plays a learner's QR login against LMS servers on loopback and checks the result through the
 * log, the active scene and the tracks the LMS holds. A payload enters through the hub's
 * QRCodeRead event or straight through ReadTamberolQRCodeData; frames then run until the token
 * exchange, the bundle download and the opening of the attempt have left their mark. Requests need
 * frames to complete, so the tests wait on a condition before they compare. Application settings
 * and MoodleManager's static fields belong to the whole process: a value left by one test is seen
 * by the next unless it is set again.
 */
#include "App/Moodle/ConnexionMoodle.h"

#include "App/AREventsHandler.h"
#include "App/Moodle/MoodleManager.h"
#include "App/LmsFixture.h"
#include "Platform/Content/ContentBundle.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <thread>

namespace {

using namespace AppTesting;

// The ${...} placeholders take their values from the application settings, which SetUp therefore
// fills before loading. The fields of ConnexionMoodle are wired by node path, so renaming a node
// here means changing its path in the Login node and in the tests that look it up. ScoresNotice,
// ARContainer and Welcome start inactive, which lets the tests see who switched them on.
constexpr const char* kLoginScene = R"({"name": "Login", "nodes": [
  {"name": "Moodle", "components": [{"type": "MoodleAPI", "host": "${lms.baseUrl}"}, {"type": "MoodleManager"}],
   "children": [{"name": "ScoresNotice", "active": false, "components": [{"type": "Text"}]}]},
  {"name": "Hub", "components": [{"type": "AREventsHandler", "m_ARContainer": "/ARContainer"}]},
  {"name": "ARContainer", "active": false},
  {"name": "Connexion", "children": [{"name": "Identifiant", "components": [{"type": "InputField"}]}]},
  {"name": "Welcome", "active": false, "children": [
    {"name": "Text", "components": [{"type": "Text"}]},
    {"name": "Progress", "components": [{"type": "Slider"}]}]},
  {"name": "Login", "components": [
    {"type": "ConnexionMoodle", "lmsBaseUrl": "${lms.baseUrl}", "wstoken": "${lms.wstoken}",
     "m_textQRCode": "/Welcome/Text", "m_identifiant": "/Connexion/Identifiant", "progressbar": "/Welcome/Progress",
     "m_canvaConnexion": "/Connexion", "m_canvaWelcome": "/Welcome", "m_scoresNotice": "/Moodle/ScoresNotice"},
    {"type": "AssetBundleLoader"}]}]})";

// For a refused payload the last three fields are fillers, since the test stops before reading
// them.
struct PayloadCase {
    const char* what;
    const char* payload;
    bool valid;
    unsigned scoId;
    const char* userId;
    unsigned courseId;
};

// The refused rows pin the number rules: "5x" is not read as 5, "-5" is not wrapped into a large
// unsigned id, and the course id takes the rest of the text after "id=", so "2&x=1" is no number
// even though it starts with one.
constexpr PayloadCase kPayloads[] = {
    {"the documented form",
     "https://lms.example?qrlogin=0123456789abcdef0123456789abcdef&userid=20&scoid=57&linktoactivity="
     "https://lms.example/mod/tamberol/resource.php?id=28",
     true, 57, "20", 28},
    {"no qrlogin", "https://lms.example?userid=20&scoid=57&linktoactivity=https://l/r.php?id=28", false, 0, "", 0},
    {"no question mark", "plain text", false, 0, "", 0},
    {"SCO id not a number", "https://l?qrlogin=k&userid=2&scoid=5x&linktoactivity=https://l/r.php?id=28", false, 0, "", 0},
    {"id not a number", "https://l?qrlogin=k&userid=2&scoid=5&linktoactivity=https://l/r.php?id=2&x=1", false, 0, "", 0},
    {"a negative SCO id", "https://l?qrlogin=k&userid=2&scoid=-5&linktoactivity=https://l/r.php?id=2", false, 0, "", 0},
};

TEST(ConnexionMoodlePayloadTest, CutsEachMarkerAtItsFirstOccurrence) {
    for (const PayloadCase& c : kPayloads) {
        SCOPED_TRACE(c.what);
        std::optional<ConnexionMoodle::Payload> payload = ConnexionMoodle::CutPayload(c.payload);
        ASSERT_EQ(payload.has_value(), c.valid);
        // A refused payload is an empty optional, so the comparisons below must not dereference
        // it.
        if (!c.valid)
            continue;
        // Host, key and link are compared with fixed texts, not with columns of the table: a
        // second accepted row would need the same three values or columns of its own.
        EXPECT_EQ(payload->host, "https://lms.example");
        EXPECT_EQ(payload->qrLogin, "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(payload->userId, c.userId);
        EXPECT_EQ(payload->scoId, c.scoId);
        EXPECT_EQ(payload->courseId, c.courseId);
        EXPECT_EQ(payload->linktoactivity, "https://lms.example/mod/tamberol/resource.php?id=28");
    }
    // Only the key's value goes; the "qrlogin=" marker and the rest stay, so a logged payload can
    // still be recognised. The full login test looks for this form in the log.
    EXPECT_EQ(ConnexionMoodle::WithoutKey(kPayloads[0].payload),
              "https://lms.example?qrlogin=&userid=20&scoid=57&linktoactivity=https://lms.example/mod/tamberol/"
              "resource.php?id=28");
}

class ConnexionMoodleTest : public LmsFixture {
protected:
    // The order matters: the settings feed the scene's placeholders, and the LMS must hold the
    // activity's bundle before a login asks for it. Tests that need another bundle replace it
    // afterwards.
    void SetUp() override {
        Application::SetSetting("lms.baseUrl", server.BaseUrl());
        Application::SetSetting("lms.wstoken", kSiteToken);
        ASSERT_TRUE(server.SetActivityBundle(demo.activityId, ScenarioBundle()));
        // Load gives back an error that is false on success, hence the negated assertion.
        ASSERT_FALSE(scenes.Load("login.scene.json", kLoginScene));
        login = host.ActiveScene()->Find("Login")->GetComponent<ConnexionMoodle>();
        hub = AREventsHandler::Inst();
        ASSERT_NE(hub, nullptr);
        // One frame runs with the scene loaded before a test calls into its components.
        host.Frame();
    }

    // Packs a minimal project, one scene with one ordered group of one task, and returns the
    // archive as a string because SetActivityBundle takes its body that way. The scene's name,
    // "Training", is what the tests wait for to know that the download was opened.
    std::string ScenarioBundle() {
        std::filesystem::path folder = dataFolder / "scenario";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "project.json") << R"({"scenes": ["training.scene.json"]})";
        std::ofstream(folder / "training.scene.json") << R"({"name": "Training", "nodes": [
            {"name": "Main", "components": [{"type": "GroupTasks", "isOrdered": true, "selfPlay": true}],
             "children": [{"name": "T1", "components": [{"type": "CustomTask"}]}]}]})";
        Result<std::vector<std::byte>> bytes = ContentBundle::Build(folder);
        // The length is passed along because the archive is binary: a string built from the
        // pointer alone would end at its first zero byte.
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    /// The QR-login key, the site's token and the learner's token (from the client, which
    /// outlives the login screen).
    std::vector<std::string> Secrets(const std::string& payload) {
        // The token is read at the moment of the call, so call this after the login has run its
        // course. The payload must be one that CutPayload accepts, as its result is dereferenced
        // unchecked.
        auto* client = host.PersistentScene().Find("Moodle")->GetComponent<Moodle::MoodleAPI>();
        return {ConnexionMoodle::CutPayload(payload)->qrLogin, kSiteToken, client->Token()};
    }
    void ExpectNoSecretInTheLog(const std::vector<std::string>& secrets) {
        for (const std::string& secret : secrets) {
            // After a failed login the learner's token can be empty, and a search for an empty
            // text would succeed in any log and report a leak that isn't there.
            if (!secret.empty()) {
                EXPECT_FALSE(log.Contains(secret)) << "a secret reached the log";
            }
        }
    }

    // Points into the login scene, so it holds only until "Training" replaces that scene. After
    // that the tests turn to the host, the log and the server.
    ConnexionMoodle* login = nullptr;
    AREventsHandler* hub = nullptr;
};

// Follows the whole path: the screen hands over to the AR view, the hub delivers the text, the
// token is fetched, the scenario opens and the LMS receives the first attempt's tracks.
TEST_F(ConnexionMoodleTest, AScannedPayloadSignsInOpensTheAttemptAndOpensTheScenario) {
    std::string payload = server.LoginPayload(demo.userId, demo.activityId);
    login->LaunchQRCodeConnect();
    EXPECT_FALSE(host.ActiveScene()->Find("Connexion")->ActiveSelf());
    EXPECT_TRUE(host.ActiveScene()->Find("ARContainer")->ActiveSelf()) << "the AR view is on";
    // Raising the hub's event stands for the camera reading a code, so the listener that
    // LaunchQRCodeConnect added is tested too.
    hub->QRCodeRead.Invoke(payload);
    EXPECT_FALSE(host.ActiveScene()->Find("ARContainer")->ActiveSelf()) << "and off once the payload is read";
    std::string token;
    // The scene change, the attempt number and the tracks arrive through separate requests, in no
    // order the test relies on, so each gets a wait of its own.
    ASSERT_TRUE(RunUntil([&] { return host.ActiveScene()->name == "Training"; })) << log.Text();
    ASSERT_TRUE(RunUntil([&] { return MoodleManager::m_nbattempts == 1; })) << log.Text();
    ASSERT_TRUE(RunUntil([&] { return server.Tracks(demo.userId, demo.scoId, 1).size() >= 3; }));

    std::vector<Lms::Track> tracks = server.Tracks(demo.userId, demo.scoId, 1);
    // Gives the first track with that element name, or "(none)", so that a track that was never
    // written shows up as a readable mismatch.
    auto value = [&](const std::string& element) {
        for (const Lms::Track& track : tracks)
            if (track.element == element)
                return track.value;
        return std::string("(none)");
    };
    EXPECT_EQ(value("cmi.core.score.min"), "0");
    EXPECT_EQ(value("cmi.core.score.max"), "100");
    EXPECT_EQ(MoodleManager::m_scoId, static_cast<std::uint32_t>(demo.scoId));
    EXPECT_TRUE(log.Contains("Bienvenue") || log.Contains("User id : " + std::to_string(demo.userId)));
    EXPECT_TRUE(log.Contains("Nb Attempt : 1"));
    // The expected text stops at "token=": the address is logged up to there, and the check on
    // secrets below makes sure that no token follows.
    EXPECT_TRUE(log.Contains("AssetBundle loading : " + server.ActivityLink(demo.activityId) + "&forcedownload=1&token="));
    EXPECT_TRUE(log.Contains("QRCode : " + ConnexionMoodle::WithoutKey(payload)));
    std::vector<std::string> secrets = Secrets(payload);
    // Without this check an empty learner's token would be skipped by ExpectNoSecretInTheLog, and
    // the test would pass without having looked for it.
    EXPECT_FALSE(secrets[2].empty());
    ExpectNoSecretInTheLog(secrets);
}

TEST_F(ConnexionMoodleTest, ATextThatIsNotALoginCodeIsIgnoredAndTheScreenKeepsWaiting) {
    login->LaunchQRCodeConnect();
    hub->QRCodeRead.Invoke("https://example.test/a-poster");
    EXPECT_TRUE(log.Contains("QRCode ignored: not a login code"));
    EXPECT_TRUE(host.ActiveScene()->Find("ARContainer")->ActiveSelf()) << "still waiting for a login code";
    hub->QRCodeRead.Invoke(server.LoginPayload(demo.userId, demo.activityId));
    // A plain pointer would dangle once the scenario has replaced the screen. The condition
    // therefore asks the Ref first and counts a vanished screen as signed in, reading the token
    // only while the screen is there.
    Ref<ConnexionMoodle> screen(login);  // the scenario replaces the screen once signed in
    EXPECT_TRUE(RunUntil([&] { return !screen || !screen->token.empty(); })) << log.Text();
}

TEST_F(ConnexionMoodleTest, ALinkToAnotherHostStartsNoDownloadSoTheTokenStaysOnTheLms) {
    std::string payload = server.LoginPayload(demo.userId, demo.activityId);
    // "linktoactivity=" is 15 characters long, so the part kept ends right after its equals sign.
    // User, SCO and key stay valid; only the link's host differs, which makes it the sole reason
    // for the refusal.
    std::string elsewhere = payload.substr(0, payload.find("linktoactivity=") + 15) +
                            "http://127.0.0.2:9/mod/tamberol/resource.php?id=" + std::to_string(demo.activityId);
    login->ReadTamberolQRCodeData(elsewhere);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("The activity link is not on the LMS"); })) << log.Text();
    // The absence of a download proves something only after a few more frames, in which a late one
    // would have been logged.
    host.RunFrames(5);
    EXPECT_FALSE(log.Contains("AssetBundle loading"));
}

TEST_F(ConnexionMoodleTest, ASecondLoginRunsEveryListenerOfBothLogins) {
    // A download that is no bundle keeps the login screen in place for the second login.
    ASSERT_TRUE(server.SetActivityBundle(demo.activityId, "no bundle"));
    login->ReadTamberolQRCodeData(server.LoginPayload(demo.userId, demo.activityId));
    // The first login must be wholly finished, its user answer and its failed download both
    // logged, or the counts below would mix the two logins.
    ASSERT_TRUE(RunUntil([&] { return log.Count("User id : ") == 1 && log.Contains("not a content bundle"); }))
        << log.Text();
    login->ReadTamberolQRCodeData(server.LoginPayload(demo.userId, demo.activityId));
    // The second token runs DownloadScenario twice; each of the two user answers then reaches
    // the user listener of the first login and the two of the second.
    ASSERT_TRUE(RunUntil([&] { return log.Count("User id : ") >= 1 + 6; })) << log.Text();
    // The wait above ends as soon as the count reaches 7. These frames give a surplus answer time
    // to arrive, so that the exact comparison can catch it.
    host.RunFrames(30);
    // One line comes from the first login. The second brings two user answers, each heard by 1 + 2
    // = 3 listeners, which makes 2 * 3 = 6 more.
    EXPECT_EQ(log.Count("User id : "), 1 + 6);
    // Each run of DownloadScenario starts one download: one run for the first login, two for the
    // second.
    EXPECT_EQ(log.Count("AssetBundle loading : "), 1 + 2);
}

TEST_F(ConnexionMoodleTest, WhenNoAttemptCouldBeOpenedTheScenarioSaysItsScoresWontBeRecorded) {
    // Looked up in the persistent scene at each call, because the Moodle node outlives the login
    // scene that held it at first.
    auto notice = [&] { return host.PersistentScene().Find("Moodle/ScoresNotice"); };
    // A SCO the LMS doesn't know: its tracks are refused, no attempt opens, the scenario still does.
    std::string payload = std::regex_replace(server.LoginPayload(demo.userId, demo.activityId),
                                             std::regex("&scoid=[0-9]+&"), "&scoid=999&");
    login->ReadTamberolQRCodeData(payload);
    ASSERT_TRUE(RunUntil([&] { return host.ActiveScene()->name == "Training"; })) << log.Text();
    EXPECT_TRUE(log.Contains("No attempt could be opened on the LMS: the scenario's scores can't be recorded"))
        << log.Text();
    // Besides the LMS's message, a line names the refused function and its error code.
    EXPECT_TRUE(log.Contains("The LMS function mod_tamberol_get_tamberol_sco_tracks failed with the error code cannotfindsco"))
        << log.Text();
    // Asserted before the next line dereferences it: a notice lost with the login scene should
    // fail the test, not crash it.
    ASSERT_NE(notice(), nullptr);
    EXPECT_TRUE(notice()->ActiveSelf()) << "the notice is kept into the scenario";
}

// The counterpart of the test before: the notice starts inactive in the scene file, so it must
// still be inactive once an attempt has been opened.
TEST_F(ConnexionMoodleTest, WithTheAttemptOpenTheScenarioShowsNoNotice) {
    login->ReadTamberolQRCodeData(server.LoginPayload(demo.userId, demo.activityId));
    ASSERT_TRUE(RunUntil([&] { return host.ActiveScene()->name == "Training"; })) << log.Text();
    EXPECT_FALSE(host.PersistentScene().Find("Moodle/ScoresNotice")->ActiveSelf());
}

TEST_F(ConnexionMoodleTest, AFailedScenarioDownloadIsShownOnTheLoginScreen) {
    // "logged" is the technical cause written to the log, "shown" the French one the learner
    // reads. "maxBytes" is the bundle limit for that row, given as text because settings are
    // texts.
    struct Failure {
        const char* what;
        std::string body;
        const char* maxBytes;
        const char* logged;
        const char* shown;
    };
    std::filesystem::path empty = dataFolder / "empty";
    std::filesystem::create_directories(empty);
    // A well-formed archive whose list of scenes is empty, so it gets past the check of the format
    // and fails at the next one.
    std::ofstream(empty / "project.json") << R"({"scenes": []})";
    Result<std::vector<std::byte>> noScene = ContentBundle::Build(empty);
    ASSERT_TRUE(noScene);
    // In the last row 5000 bytes meet a limit of 1000. They are no bundle either, so the expected
    // message also shows that the size is judged before the content.
    const Failure kFailures[] = {
        {"not a bundle", "<html>not a bundle</html>", "", "not a content bundle", "le fichier reçu n'est pas un scénario"},
        {"a bundle without scenes", std::string(reinterpret_cast<const char*>(noScene->data()), noScene->size()), "",
         "holds no scene", "le scénario ne contient aucune scène"},
        {"a download past the bundle limit", std::string(5000, 'x'), "1000", "larger than 1000 bytes",
         "le scénario est plus grand que l'application ne l'accepte"},
    };
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.what);
        ASSERT_TRUE(server.SetActivityBundle(demo.activityId, failure.body));
        Application::SetSetting("bundle.maxBytes", failure.maxBytes);
        // The wait below must be met by this row's login, not by a line from an earlier one.
        log.Clear();
        login->ReadTamberolQRCodeData(server.LoginPayload(demo.userId, demo.activityId));
        ASSERT_TRUE(RunUntil([&] { return log.Contains(failure.logged); })) << log.Text();
        // The limit is a process-wide setting. It is taken back before the expectations, so that
        // it applies to this row's download alone.
        Application::SetSetting("bundle.maxBytes", "");
        EXPECT_TRUE(host.ActiveScene()->Find("Connexion")->ActiveSelf()) << "the login screen is back";
        EXPECT_FALSE(host.ActiveScene()->Find("Welcome")->ActiveSelf());
        // The learner reads a fixed opening, then " : ", then the cause. The name field doubles as
        // the place for messages.
        EXPECT_EQ(host.ActiveScene()->Find("Connexion/Identifiant")->GetComponent<InputField>()->text,
                  std::string(ConnexionMoodle::kDownloadFailedText) + " : " + failure.shown);
        EXPECT_EQ(host.ActiveScene()->name, "Login");
        host.RunFrames(5);
    }
}

TEST_F(ConnexionMoodleTest, ABadSceneInTheDownloadedBundleIsReportedWithoutTheToken) {
    std::filesystem::path folder = dataFolder / "bad";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "project.json") << R"({"scenes": ["training.scene.json"]})";
    // 1e400 is valid JSON text but lies beyond the largest double, about 1.8e308, so the scene is
    // refused by the JSON parser with "number overflow".
    std::ofstream(folder / "training.scene.json") << R"({"name": "Training", "nodes": [{"name": "A", "layer": 1e400}]})";
    Result<std::vector<std::byte>> bytes = ContentBundle::Build(folder);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(server.SetActivityBundle(demo.activityId,
                                         std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    std::string payload = server.LoginPayload(demo.userId, demo.activityId);
    login->ReadTamberolQRCodeData(payload);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("training.scene.json"); })) << log.Text();
    host.RunFrames(5);
    EXPECT_TRUE(log.Contains("number overflow")) << log.Text();
    // The error names the scene by its bundle's address and its file name. The token's value is
    // cut out between them, which leaves "token=" directly followed by the colon.
    EXPECT_TRUE(log.Contains("&forcedownload=1&token=:training.scene.json")) << log.Text();
    EXPECT_EQ(host.ActiveScene()->name, "Login") << "the bad scene did not replace the login screen";
    ExpectNoSecretInTheLog(Secrets(payload));
}

/// An LMS stand-in that answers the QR-login call with a chosen body.
class CannedLms {
public:
    // The port is bound here, before the thread starts, so BaseUrl is right as soon as the
    // constructor returns. Only the web service address is routed; a request for another path gets
    // no canned body.
    explicit CannedLms(std::string body) : _body(std::move(body)) {
        _server.Get("/webservice/rest/server.php",
                    [this](const httplib::Request&, httplib::Response& response) { response.set_content(_body, "application/json"); });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    // stop() makes listen_after_bind return; without it the join would wait forever. Joining here
    // also means that no handler reads _body once the members are being destroyed.
    ~CannedLms() {
        _server.stop();
        _thread.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    std::string _body;
    httplib::Server _server;
    int _port = 0;
    // Must be joined before it is destroyed, as a running std::thread ends the program in its
    // destructor.
    std::thread _thread;
};

// Three failures in a row on the same screen: an LMS that refuses plain HTTP, an address without
// an answer and a certificate that can't be verified. No scenario opens in between, so "login" and
// "shown" stay valid throughout.
TEST_F(ConnexionMoodleTest, TheQrLoginNeedsHttpsAndATrustedCertificate) {
    // A site on plain HTTP refuses the QR login, as Moodle does; the learner is told why.
    Lms::Server plain(Lms::ServerOptions{.webServiceToken = kSiteToken});
    ASSERT_EQ(plain.Start().message, "");
    Lms::DemoSite plainDemo = plain.SeedDemo(kPassword);
    // The exchange goes to the component's lmsBaseUrl, not to the host in the payload. That is why
    // the later steps can use the TLS server's payload while pointing the screen elsewhere.
    login->lmsBaseUrl = plain.BaseUrl();
    login->ReadTamberolQRCodeData(plain.LoginPayload(plainDemo.userId, plainDemo.activityId));
    EXPECT_TRUE(RunUntil([&] { return log.Contains("The LMS refused the QR login: httpsrequired - HTTPS required"); }))
        << log.Text();
    EXPECT_TRUE(login->token.empty());
    EXPECT_TRUE(host.ActiveScene()->Find("Connexion")->ActiveSelf()) << "the connection panel is shown again";
    InputField* shown = host.ActiveScene()->Find("Connexion/Identifiant")->GetComponent<InputField>();
    EXPECT_EQ(shown->text, "Connexion refusée : le LMS n'accepte la connexion par code QR qu'en HTTPS (HTTPS required)");
    // This server stops in the middle of the test, so the connections kept for reuse must be
    // closed first, or the stop would wait on them.
    WebRequestPump::Shared().CloseIdleConnections();
    plain.Stop();

    // No LMS answering there: the learner is told to look at the network.
    login->lmsBaseUrl = "https://127.0.0.1:9";
    login->ReadTamberolQRCodeData(server.LoginPayload(demo.userId, demo.activityId));
    EXPECT_TRUE(RunUntil([&] { return shown->text == "Connexion impossible : le LMS ne répond pas, vérifiez le réseau"; }))
        << shown->text;

    // Without the setting the system's authorities are trusted, and they don't know the test
    // LMS's certificate: the exchange fails, naming the server.
    Application::SetSetting("lms.cafile", "");
    login->lmsBaseUrl = server.BaseUrl();
    std::string payload = server.LoginPayload(demo.userId, demo.activityId);
    login->ReadTamberolQRCodeData(payload);
    EXPECT_TRUE(RunUntil([&] {
        return log.Contains("the TLS certificate of " + server.BaseUrl() + " could not be verified");
    })) << log.Text();
    EXPECT_TRUE(login->token.empty());
    EXPECT_EQ(shown->text, "Connexion impossible : le certificat du LMS n'a pas pu être vérifié");
    // This login gained no token, so the search covers the QR key and the site's token.
    ExpectNoSecretInTheLog(Secrets(payload));
}

TEST_F(ConnexionMoodleTest, TheLastAttemptNumberThereCanBeOpensNoOther) {
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned number; adding one gives 0.
    constexpr std::int64_t kLast = 4294967295;
    ASSERT_EQ(server.GetSite().InsertTracks(demo.userId, demo.scoId, kLast, {{"cmi.core.score.raw", "10"}}).size(), 1u);
    // The field is static and may still hold the number of an earlier test's attempt, which would
    // make the last expectation fail for no reason.
    MoodleManager::m_nbattempts = 0;
    login->ReadTamberolQRCodeData(server.LoginPayload(demo.userId, demo.activityId));
    ASSERT_TRUE(RunUntil([&] { return log.Contains("The LMS holds the last attempt number there can be (4294967295)"); }))
        << log.Text();
    // A wrongly opened attempt would be written after the message, so the server gets some frames
    // to receive it before its tracks are read.
    host.RunFrames(30);
    // Its successor wrapped to 0 would have opened attempt 0 or written into attempt 1.
    for (std::int64_t attempt : {0, 1})
        EXPECT_TRUE(server.Tracks(demo.userId, demo.scoId, attempt).empty()) << attempt;
    EXPECT_EQ(MoodleManager::m_nbattempts, 0u) << "the reporter was told no attempt";
}

// LoadAssetBundle is called directly, without a login, so that the address decides the answer: the
// first earns a redirect that is reported, not followed, the second a JSON error under status 200,
// which the status alone would let through.
TEST_F(ConnexionMoodleTest, ARedirectOrAnLmsErrorBodyIsARefusedDownload) {
    struct Case {
        const char* what;
        std::string url;
        std::string logged;
    };
    const Case kCases[] = {
        {"a redirect to the login page", server.BaseUrl() + "/mod/scorm/view.php?id=2&token=abc",
         "the server redirected the download (HTTP 303) to " + server.BaseUrl() + "/login/index.php"},
        {"an error body with status 200", server.ActivityLink(demo.activityId) + "&forcedownload=1&token=abc",
         "the LMS refused the download: invalidtoken - Invalid token - token not found"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        login->LoadAssetBundle(c.url);
        EXPECT_TRUE(RunUntil([&] { return log.Contains(c.logged); })) << log.Text();
        EXPECT_FALSE(log.Contains("not a content bundle")) << "the body never reaches the bundle reader";
        EXPECT_EQ(host.ActiveScene()->name, "Login");
    }
}

// An empty "logged" marks the row whose answer holds a token; the test then expects the token
// instead of a message.
struct Answer {
    const char* what;
    const char* body;
    const char* logged;
    bool panelShown;
    const char* shown;  // the login screen's text for the learner; empty: unchanged
};

// Every refusal is shown on the login screen in its language, with the LMS's words.
/// The "errorcode" of a JSON answer, empty when it has none.
std::string JsonRecordCode(const std::string& body) {
    // With exceptions off, a body that isn't JSON gives a discarded value, which is no object and
    // so ends as an empty code.
    nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    return answer.is_object() && answer.contains("errorcode") ? answer["errorcode"].get<std::string>() : "";
}

// The first row carries both an "error" flag and an invalid token code, and the general message
// must win. Invalid token and invalid key share their log line but tell the learner different
// things. A refusal without a "message" is logged and shown without the trailing part, as the
// expiredkey row shows.
constexpr Answer kAnswers[] = {
    {"refusal and invalid token together", R"({"error":true,"errorcode":"invalidtoken"})", "Error while connecting to Moodle", true,
     "Error while connecting to Moodle"},
    {"invalid token", R"({"exception":"moodle_exception","errorcode":"invalidtoken","message":"Invalid token - token not found"})",
     "Jeton non valide", true, "Connexion refusée : le jeton de l'application n'est pas valide (Invalid token - token not found)"},
    {"invalid key", R"({"exception":"moodle_exception","errorcode":"invalidkey","message":"Incorrect key"})", "Jeton non valide", true,
     "Connexion refusée : le code QR n'est pas valide ou a déjà servi, affichez-en un nouveau (Incorrect key)"},
    {"another refusal", R"({"exception":"moodle_exception","errorcode":"expiredkey"})",
     "The LMS refused the QR login: expiredkey", true, "Connexion refusée : le code QR a expiré, affichez-en un nouveau"},
    {"a refusal with its message", R"({"exception":"moodle_exception","errorcode":"httpsrequired","message":"HTTPS required"})",
     "The LMS refused the QR login: httpsrequired - HTTPS required", true,
     "Connexion refusée : le LMS n'accepte la connexion par code QR qu'en HTTPS (HTTPS required)"},
    {"neither an error nor a token", R"({"warnings":[]})", "The LMS answered the QR login without a token", true,
     "Connexion refusée : le LMS n'a pas donné de jeton"},
    {"a token", R"({"token":"abc123","privatetoken":"","warnings":[]})", "", false, ""},
};

TEST_F(ConnexionMoodleTest, QrLoginAnswersAreReadFirstMatchWins) {
    for (const Answer& answer : kAnswers) {
        SCOPED_TRACE(answer.what);
        CannedLms canned(answer.body);
        login->lmsBaseUrl = canned.BaseUrl();
        // Token, panel and log are reset for each row. A leftover token would end the wait at
        // once, and the panel is hidden so that finding it active proves that the refusal brought
        // it back.
        login->token.clear();
        host.ActiveScene()->Find("Connexion")->SetActive(false);
        log.Clear();
        login->ReadTamberolQRCodeData(
            "https://lms.example?qrlogin=0123&userid=2&scoid=3&linktoactivity=https://lms.example/r.php?id=4");
        // The test for an empty "logged" comes first because an empty text would be found in the
        // log right away; the row with a token has to wait for the token.
        ASSERT_TRUE(RunUntil([&] { return !login->token.empty() || (*answer.logged && log.Contains(answer.logged)); }))
            << log.Text();
        host.RunFrames(3);
        if (*answer.logged) {
            EXPECT_TRUE(log.Contains(answer.logged)) << log.Text();
            EXPECT_TRUE(login->token.empty());
        } else {
            EXPECT_EQ(login->token, "abc123") << "the text between token\":\" and \",\"privatetoken";
        }
        EXPECT_EQ(host.ActiveScene()->Find("Connexion")->ActiveSelf(), answer.panelShown);
        InputField* shown = host.ActiveScene()->Find("Connexion/Identifiant")->GetComponent<InputField>();
        if (*answer.shown) {
            EXPECT_EQ(shown->text, answer.shown);
        }
        // A line of its own names the function and the LMS's error code.
        if (std::string code = JsonRecordCode(answer.body); !code.empty()) {
            EXPECT_TRUE(log.Contains("tool_mobile_get_tokens_for_qr_login refused with the error code " + code))
                << log.Text();
        }
        // Emptied so that the next row can't pass on the text this one left.
        shown->SetText("");
        // The canned server is destroyed at the end of this round, and its stop must not wait on a
        // connection the pump still holds.
        WebRequestPump::Shared().CloseIdleConnections();
    }
}

}  // namespace

namespace {

using namespace AppTesting;

/// A login screen alone: no LMS client, AR event hub, bundle loader or reporter in the scenes.
class ConnexionMoodleAloneTest : public LmsFixture {};

// Calls the operations a scene can bind when the components they need are absent. Each must log
// what is missing and return.
TEST_F(ConnexionMoodleAloneTest, EveryBoundOperationLogsWhatIsMissingInsteadOfFailing) {
    ASSERT_FALSE(scenes.Load("alone.scene.json", R"({"name": "Alone", "nodes": [
        {"name": "Login", "components": [{"type": "ConnexionMoodle", "lmsBaseUrl": "http://127.0.0.1:9"}]}]})"));
    host.Frame();
    auto* login = host.ActiveScene()->Find("Login")->GetComponent<ConnexionMoodle>();
    struct Case {
        const char* operation;
        std::function<void()> call;
        const char* logged;
    };
    // The link is on the same host as the scene's lmsBaseUrl, so the bundle loader is what is
    // missing here, not a link to the LMS.
    const std::string payload =
        "http://127.0.0.1:9?qrlogin=k&userid=2&scoid=3&linktoactivity=http://127.0.0.1:9/mod/tamberol/resource.php?id=4";
    const Case kCases[] = {
        {"DownloadScenario", [&] { login->DownloadScenario(); }, "No LMS client in the scene: the scenario can't be downloaded"},
        {"SetToken", [&] { login->SetToken("abc"); }, "No LMS client in the scene"},
        {"LaunchQRCodeConnect", [&] { login->LaunchQRCodeConnect(); }, "No AR event hub in the scene"},
        {"LaunchAnScenario", [&] { login->LaunchAnScenario(); }, "No AR event hub in the scene"},
        {"ScenarioFound", [&] { login->ScenarioFound(payload); }, "No bundle loader in the scene"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.operation);
        // Needed for the rows to be independent: SetToken's text is the beginning of
        // DownloadScenario's, and the two AR rows expect the same one, so an older line would
        // satisfy them.
        log.Clear();
        c.call();
        host.RunFrames(3);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

}  // namespace
