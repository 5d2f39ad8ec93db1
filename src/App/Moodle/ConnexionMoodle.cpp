/*
 * Takes a learner from a scanned QR code to a running scenario. The code's text is cut into a
 * payload, its key is exchanged for a token, and setting that token on the LMS client leads to
 * DownloadScenario. From there two chains run side by side: user lookup, last attempt and new
 * attempt through the client's events, and the bundle download in a routine. They meet through the
 * _attempt flags, which the download checks before it opens the scene. Failures before that point
 * are logged, and most also bring the connection card back with a message for the learner.
 */
#include "App/Moodle/ConnexionMoodle.h"

#include "App/AREventsHandler.h"
#include "App/AssetBundleLoader.h"
#include "App/Moodle/MoodleManager.h"
#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Content/BundleRequest.h"
#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Log/Debug.h"
#include "Platform/Net/Url.h"
#include "Platform/Net/WebRequest.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/JsonRecord.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"
#include "Platform/Services/Application.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"

#include <charconv>
#include <limits>

using Moodle::MoodleAPI;

namespace {

/// The text after `marker` up to `end` (or to the end of the text when `end` is empty);
/// nothing when a marker is missing. Both are searched from the start of the whole text.
std::optional<std::string> Between(const std::string& text, std::string_view marker, std::string_view end) {
    std::size_t start = text.find(marker);
    if (start == std::string::npos)
        return std::nullopt;
    start += marker.size();
    if (end.empty())
        return text.substr(start);
    // An end marker that occurs before the start marker gives nothing, even if another follows: in
    // "a&k=1&", marker "k=" ends at 4 but the first "&" is at 1. Markers that touch give an empty
    // text, not a missing one.
    std::size_t stop = text.find(end);
    if (stop == std::string::npos || stop < start)
        return std::nullopt;
    return text.substr(start, stop - start);
}

/// The code and message of an LMS refusal: a web-service exception {"exception", "errorcode",
/// "message"} or a page error {"error", "errorcode", …}.
struct Refusal {
    std::string errorcode;
    std::string message;
    std::string error;
    JSON_RECORD(Refusal, errorcode, message, error)
};

/// "code - message" of a refusal in `body`; empty when the body names no error code.
std::string RefusalText(const std::string& body) {
    Refusal refusal = JsonRecord::FromText<Refusal>(body);
    if (refusal.errorcode.empty())
        return {};
    // A page error carries its words in error rather than message: errorcode "c" with error "E"
    // gives "c - E".
    const std::string& message = refusal.message.empty() ? refusal.error : refusal.message;
    return refusal.errorcode + (message.empty() ? "" : " - " + message);
}

/// What the login screen tells the learner of a refused QR login, in the screen's language, with
/// the LMS's own words where it gave some.
std::string LoginRefusalScreenText(const std::string& body) {
    Refusal refusal = JsonRecord::FromText<Refusal>(body);
    const std::string& code = refusal.errorcode;
    // Stays as the reason for a code not listed below; an answer without any code gets the last
    // case instead.
    std::string why = "le LMS a refusé la connexion";
    if (code == "httpsrequired")
        why = "le LMS n'accepte la connexion par code QR qu'en HTTPS";
    else if (code == "invalidkey")
        why = "le code QR n'est pas valide ou a déjà servi, affichez-en un nouveau";
    else if (code == "expiredkey")
        why = "le code QR a expiré, affichez-en un nouveau";
    else if (code == "invalidtoken")
        why = "le jeton de l'application n'est pas valide";
    else if (code == "apprequired")
        why = "le LMS n'accepte cette connexion que depuis l'application";
    else if (code.empty())
        why = "le LMS n'a pas donné de jeton";
    const std::string& message = refusal.message.empty() ? refusal.error : refusal.message;
    // For expiredkey with the message "M" the learner reads "Connexion refusée : le code QR a
    // expiré, affichez-en un nouveau (M)".
    return "Connexion refusée : " + why + (message.empty() ? "" : " (" + message + ")");
}

/// What the login screen tells the learner when the LMS can't be reached.
std::string TransportFailureScreenText(const std::string& error) {
    // Told apart by a word in the error text, so this depends on the wording of the web request's
    // errors.
    if (error.find("certificate") != std::string::npos)
        return "Connexion impossible : le certificat du LMS n'a pas pu être vérifié";
    return "Connexion impossible : le LMS ne répond pas, vérifiez le réseau";
}

// Reads a whole text as an unsigned 32-bit number. "12" gives 12; an empty text, "-1", " 12",
// "12a" and 4294967296 give nothing, since from_chars takes no sign or space, reports overflow,
// and must stop exactly at the end.
std::optional<std::uint32_t> Decimal(const std::string& text) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

// Cuts the login text into its parts, or returns nothing if one is missing or a number is
// malformed. For "H?qrlogin=K&userid=5&scoid=7&linktoactivity=L?id=12" the host is H, the key K,
// the user 5, the SCO 7, the link "L?id=12" and the course 12. The order matters: the key must
// come before the first "&", and the course number must end the text.
std::optional<ConnexionMoodle::Payload> ConnexionMoodle::CutPayload(const std::string& data) {
    Payload payload;
    std::size_t question = data.find('?');
    if (question == std::string::npos)
        return std::nullopt;
    payload.host = data.substr(0, question);
    std::optional<std::string> key = Between(data, "qrlogin=", "&");
    std::optional<std::string> user = Between(data, "userid=", "&scoid");
    std::optional<std::string> sco = Between(data, "scoid=", "&linktoactivity");
    // Runs to the end of the text, so the link keeps its own "?id=" query; DownloadScenario relies
    // on that when it appends parameters with "&".
    std::optional<std::string> link = Between(data, "linktoactivity=", "");
    std::optional<std::string> course = Between(data, "?id=", "");
    if (!key || !user || !sco || !link || !course)
        return std::nullopt;
    std::optional<std::uint32_t> scoNumber = Decimal(*sco);
    std::optional<std::uint32_t> courseNumber = Decimal(*course);
    if (!scoNumber || !courseNumber)
        return std::nullopt;
    payload.qrLogin = *key;
    payload.userId = *user;
    payload.scoId = *scoNumber;
    payload.linktoactivity = *link;
    payload.courseId = *courseNumber;
    return payload;
}

// Blanks the login key so that scanned text can be logged: "qrlogin=K&userid=5" becomes
// "qrlogin=&userid=5". Text without a key comes back unchanged.
std::string ConnexionMoodle::WithoutKey(const std::string& data) {
    std::size_t start = data.find("qrlogin=");
    if (start == std::string::npos)
        return data;
    start += std::string_view("qrlogin=").size();
    std::size_t end = data.find('&', start);
    std::string out = data;
    out.erase(start, end == std::string::npos ? std::string::npos : end - start);
    return out;
}

// The search result replaces any client set on the api field in the scene, even when none is
// found.
void ConnexionMoodle::Start() { api = Ref<MoodleAPI>(FindObjectOfType<MoodleAPI>()); }

void ConnexionMoodle::Update() {
    // There is nothing to show until LoadingAssetBundle has stored its request.
    if (!_request)
        return;
    LoadingProgress = _request->DownloadProgress();
    if (progressbar)
        progressbar->SetValue(LoadingProgress);
}

// Routes every code the AR hub reads to the given member function. The key names the listener:
// StopListeningForCodes must get the same text to remove it.
void ConnexionMoodle::ListenForCodes(const char* key, void (ConnexionMoodle::*handler)(const std::string&)) {
    if (AREventsHandler* hub = AREventsHandler::Inst())
        hub->QRCodeRead.AddListener(this, key, [this, handler](const std::string& text) { (this->*handler)(text); });
    else
        Debug::LogError("No AR event hub in the scene: QR codes can't be read");
}

void ConnexionMoodle::StopListeningForCodes(const char* key) {
    if (AREventsHandler* hub = AREventsHandler::Inst())
        hub->QRCodeRead.RemoveListener(this, key);
}

void ConnexionMoodle::LaunchQRCodeConnect() {
    if (AREventsHandler* hub = AREventsHandler::Inst())
        hub->SwitchToAR(true);
    if (m_canvaConnexion)
        m_canvaConnexion->SetActive(false);
    ListenForCodes("ReadTamberolQRCodeData", &ConnexionMoodle::ReadTamberolQRCodeData);
}

// Accepts a login code, stores its parts and starts the token request. Also used by ScenarioFound
// and Test, which pass text without going through this method's own listener.
void ConnexionMoodle::ReadTamberolQRCodeData(const std::string& data) {
    Debug::Log("QRCode : " + WithoutKey(data));
    std::optional<Payload> payload = CutPayload(data);
    if (!payload) {
        // Every code in view reaches this listener while a login is awaited: keep waiting.
        Debug::Log("QRCode ignored: not a login code");
        return;
    }
    host = payload->host;
    qrLogin = payload->qrLogin;
    userId = payload->userId;
    scoId = payload->scoId;
    linktoactivity = payload->linktoactivity;
    courseId = payload->courseId;
    StartRoutine(SendRequestToken(qrLogin, userId));
    if (AREventsHandler* hub = AREventsHandler::Inst())
        hub->SwitchToAR(false);
    // Removed once a login code has been accepted, so that the same code, still in view, does not
    // start a second request with a key that may already be used up.
    StopListeningForCodes("ReadTamberolQRCodeData");
}

// Exchanges the QR key for the learner's token and passes it to SetToken. The parameters are taken
// by value because the routine goes on after its caller has returned, when references could have
// ended.
Routine ConnexionMoodle::SendRequestToken(std::string qrloginvalue, std::string id) {
    // Each value is encoded, so that an "&" or "=" inside a key cannot split the query.
    std::string url = lmsBaseUrl + "/webservice/rest/server.php?" + "wsfunction=" +
                      Url::Encode("tool_mobile_get_tokens_for_qr_login") + "&wstoken=" + Url::Encode(wstoken) +
                      "&qrloginkey=" + Url::Encode(qrloginvalue) + "&userid=" + Url::Encode(id) +
                      "&moodlewsrestformat=" + Url::Encode("json");
    // Both the application's token and the learner's one-time key are stripped from the logged
    // address.
    Debug::Log("Send request to : " + Url::WithoutValue(Url::WithoutValue(url, "wstoken"), "qrloginkey"));
    if (api)
        api->UserId = id;
    auto request = WebRequest::Get(url);
    // The LMS can restrict this call to its mobile application, answering apprequired otherwise;
    // it recognises the application by the user agent.
    request->SetRequestHeader("User-Agent", "MoodleMobile");
    request->Send();
    co_await WaitFor(*request);

    if (request->Result() != WebRequestResult::Success) {
        Debug::LogError(request->Error());
        TellLearner(TransportFailureScreenText(request->Error()));
        co_return;
    }
    // The LMS also reports refusals in the body of a successful answer, so the transport result
    // alone does not mean there is a token.
    const std::string& body = request->Text();
    // Logs the code and goes on: the checks below decide what the learner reads.
    if (std::string code = JsonRecord::FromText<Refusal>(body).errorcode; !code.empty())
        Debug::LogError("tool_mobile_get_tokens_for_qr_login refused with the error code " + code);
    // A plain text match: it expects the flag written without a space after the colon.
    if (body.find("\"error\":true") != std::string::npos) {
        RefuseLogin("Error while connecting to Moodle");
        if (m_identifiant)
            m_identifiant->SetText("Error while connecting to Moodle");
        co_return;
    }
    if (body.find("invalidtoken") != std::string::npos || body.find("invalidkey") != std::string::npos) {
        Debug::LogError("Jeton non valide");
        TellLearner(LoginRefusalScreenText(body));
        co_return;
    }
    constexpr std::string_view kTokenStart = "token\":\"";
    constexpr std::string_view kTokenEnd = "\",\"privatetoken";
    std::size_t start = body.find(kTokenStart);
    std::size_t end = body.find(kTokenEnd);
    // The last test refuses an end marker that lies before the token. It also keeps the length
    // computed below from wrapping round, as the positions are unsigned.
    if (start == std::string::npos || end == std::string::npos || end < start + kTokenStart.size()) {
        // The LMS's own reason, when it gives one ("httpsrequired - HTTPS required"…).
        std::string reason = RefusalText(body);
        RefuseLogin(reason.empty() ? "The LMS answered the QR login without a token"
                                   : "The LMS refused the QR login: " + reason);
        TellLearner(LoginRefusalScreenText(body));
        co_return;
    }
    // In {"token":"abc","privatetoken":…} the start marker is at 2 and 8 long, the end marker at
    // 13: the token is the 3 characters from 10. It is copied before the request is released,
    // since body may refer to the request's text.
    token = body.substr(start + kTokenStart.size(), end - start - kTokenStart.size());
    request.reset();  // released before the login goes on
    SetToken(token);
}

// Undoes the card switch made by DownloadScenario: RefuseLogin brings the connection card back,
// the welcome card goes, and the reason is written. The error is for the log, the why for the
// learner.
void ConnexionMoodle::ShowDownloadFailure(const std::string& error, const std::string& why) {
    RefuseLogin(error);
    if (m_canvaWelcome)
        m_canvaWelcome->SetActive(false);
    if (m_identifiant)
        m_identifiant->SetText(std::string(kDownloadFailedText) + (why.empty() ? "" : " : " + why));
}

// Shows the connection card again with a message, without logging; callers log the technical cause
// themselves.
void ConnexionMoodle::TellLearner(const std::string& text) {
    if (m_canvaConnexion)
        m_canvaConnexion->SetActive(true);
    if (m_identifiant)
        m_identifiant->SetText(text);
}

// Logs the error and shows the connection card again, but writes no text on it: the caller does
// that.
void ConnexionMoodle::RefuseLogin(const std::string& error) {
    Debug::LogError(error);
    if (m_canvaConnexion)
        m_canvaConnexion->SetActive(true);
}

void ConnexionMoodle::SetToken(const std::string& value) {
    if (!api) {
        Debug::LogError("No LMS client in the scene");
        return;
    }
    // One more listener per call, never removed: the n-th token set runs DownloadScenario n times.
    api->OnTokenRetrieved.AddListener(this, "DownloadScenario", [this](MoodleAPI*) { DownloadScenario(); });
    api->SetToken(value);
}

// Starts the attempt chain and the bundle download together. The chain is user details, then the
// last attempt, then insertion of a new one, each call made from the listener of the previous
// answer.
void ConnexionMoodle::DownloadScenario() {
    if (!api) {
        Debug::LogError("No LMS client in the scene: the scenario can't be downloaded");
        return;
    }
    api->OnError.AddListener(this, "error", [this](MoodleAPI*, const MoodleAPI::ErrorResponse& error) {
        Debug::LogError(error.Error());
        _attemptSettled = true;  // the chain stops at the refused call; the scenario may open
    });
    // Settled means there is nothing more to wait for, whether by success or failure; opened means
    // the LMS stored the new attempt. All three are reset before the first call, so an earlier
    // run's result is not taken for this one's.
    _attemptPending = true;
    _attemptSettled = false;
    _attemptOpened = false;
    if (m_canvaConnexion)
        m_canvaConnexion->SetActive(false);
    if (m_canvaWelcome)
        m_canvaWelcome->SetActive(true);
    api->GetUser("id", userId);
    api->OnUserDetailsRetrieved.AddListener(this, "user", [this](MoodleAPI*, const std::vector<Moodle::User>& users) {
        if (users.empty()) {
            Debug::LogError("The LMS knows no user with id " + userId);
            _attemptSettled = true;  // no attempt to wait for
            return;
        }
        // The id from the QR code is replaced by the one the LMS returns, which is a number and so
        // always converts back for the tracks call.
        userId = std::to_string(users.front().Id());
        Debug::Log("User id : " + userId);
        if (m_textQRCode)
            m_textQRCode->SetText("Bienvenue " + users.front().Fullname());
        api->GetScormScoTracks(scoId, static_cast<std::uint32_t>(std::stoul(userId)));
    });
    _initialResults = {{"cmi.core.score.min", "0"}, {"cmi.core.score.max", "100"}, {"cmi.core.score.raw", "0"}};
    api->OnScormScoTracksRetrieved.AddListener(this, "tracks", [this](MoodleAPI*, const Moodle::ScoTrack& scoTrack) {
        if (scoTrack.Attempt() == std::numeric_limits<std::uint32_t>::max()) {
            // Its successor does not fit the attempt number: no attempt is opened, none reused.
            Debug::LogError("The LMS holds the last attempt number there can be (" + std::to_string(scoTrack.Attempt()) +
                            "): no new attempt is opened");
            _attemptSettled = true;
            return;
        }
        // The attempt after the last one known: if the LMS reports 2, attempt 3 is opened.
        Nbattempts = scoTrack.Attempt() + 1;
        Debug::Log("Nb Attempt : " + std::to_string(Nbattempts));
        // The scenario's scores must reach the LMS after the attempt's initial ones: it opens
        // once this insertion is answered.
        Ref<ConnexionMoodle> self(this);
        // The callback tests the Ref because the answer can come after the wait has run out and
        // another scene has been loaded.
        api->InsertScormTracks(scoId, Nbattempts, _initialResults, [self](bool stored) {
            if (self) {
                self->_attemptSettled = true;
                self->_attemptOpened = stored;
            }
        });
        // Told outside the callback, so the reporter gets the SCO and attempt number whether or
        // not the insertion ends up stored.
        if (MoodleManager* reporter = MoodleManager::Inst())
            reporter->SetMoodleInfos(scoId, Nbattempts);
        else
            Debug::LogWarning("No progress reporter: scores of this attempt won't be sent");
    });
    api->OnScormTracksInserted.AddListener(this, "inserted", [](MoodleAPI*, const std::vector<std::uint32_t>&) {
        Debug::Log("Scorm attempt was successfully recorded");
    });
    // The empty test is needed as well: two links without a readable host would both give an empty
    // text and compare equal.
    if (Url::SchemeAndHost(linktoactivity).empty() || Url::SchemeAndHost(linktoactivity) != Url::SchemeAndHost(lmsBaseUrl)) {
        // The learner's token goes to the LMS only.
        Debug::LogError("The activity link is not on the LMS (" + Url::SchemeAndHost(linktoactivity) +
                        "): the scenario is not downloaded");
        return;
    }
    // Joined with "&" because CutPayload accepts only links that already carry an "?id=" query.
    StartRoutine(LoadingAssetBundle(linktoactivity + "&forcedownload=1&token=" + token));
}

// Downloads and opens a bundle without starting an attempt. If DownloadScenario has not run, there
// is no wait for the LMS before the scene opens.
void ConnexionMoodle::LoadAssetBundle(const std::string& path) { StartRoutine(LoadingAssetBundle(path)); }

// Downloads a bundle, then waits a limited time for the attempt to settle and opens the bundle's
// first scene. A failed download, a file that is not a bundle and a bundle without scenes each end
// here with a message.
Routine ConnexionMoodle::LoadingAssetBundle(std::string path) {
    Debug::Log("AssetBundle loading : " + Url::WithoutSecrets(path));
    std::shared_ptr<BundleRequest> request = BundleRequest::Get(path);
    // The member lets Update show the progress; the local pointer keeps this request alive even if
    // another download replaces the member.
    _request = request;
    request->Send();
    co_await WaitFor(*request);
    if (request->Result() != WebRequestResult::Success) {
        // The LMS's own words when it refused ("the LMS refused the download: code - message").
        std::string refusal = DownloadRefusal(request->Request());
        std::size_t words = refusal.find(" - ");
        std::string why;
        // The LMS's own refusal comes first, then the specific error texts. A certificate or size
        // failure would otherwise be given one of the general reasons below.
        if (!refusal.empty())
            why = "le LMS l'a refusé" + (words == std::string::npos ? std::string() : " (" + refusal.substr(words + 3) + ")");
        else if (request->Error().find("certificate") != std::string::npos)
            why = "le certificat du LMS n'a pas pu être vérifié";
        else if (request->Error().find("larger than") != std::string::npos)
            why = "le scénario est plus grand que l'application ne l'accepte";
        else if (request->Result() == WebRequestResult::ConnectionError)
            why = "le LMS ne répond pas, vérifiez le réseau";
        else
            why = "le LMS a répondu par une erreur (" + request->Error() + ")";
        ShowDownloadFailure("The scenario download failed: " + request->Error(), why);
        co_return;
    }
    std::shared_ptr<ContentBundle> bundle = request->GetBundle();
    if (!bundle) {
        ShowDownloadFailure("The scenario download is not a content bundle: " + request->OpenError(),
                            "le fichier reçu n'est pas un scénario");
        co_return;
    }
    if (bundle->GetAllScenePaths().empty()) {
        ShowDownloadFailure("The scenario bundle holds no scene", "le scénario ne contient aucune scène");
        co_return;
    }
    if (_attemptPending) {
        // Measured in real time, so a paused or slowed game clock does not lengthen the wait.
        double deadline = Time::realtimeSinceStartupAsDouble() + kAttemptWaitSeconds;
        co_await WaitUntil([this, deadline] {
            return _attemptSettled || Time::realtimeSinceStartupAsDouble() >= deadline;
        });
        if (!_attemptSettled)
            Debug::LogWarning("The attempt is not open yet; the scenario opens without it");
        // A refused call is settled but not opened and gives this warning alone; a wait that ran
        // out gives both. The scenario opens in either case.
        if (!_attemptOpened) {
            Debug::LogWarning("No attempt could be opened on the LMS: the scenario's scores can't be recorded");
            if (m_scoresNotice)
                m_scoresNotice->SetActive(true);
        }
    }
    SceneManager::LoadScene(bundle->GetAllScenePaths().front());
}

// Switches to the AR view to scan a scenario code. Unlike LaunchQRCodeConnect it leaves from the
// welcome card and listens under its own key.
void ConnexionMoodle::LaunchAnScenario() {
    if (AREventsHandler* hub = AREventsHandler::Inst())
        hub->SwitchToAR(true);
    if (m_canvaWelcome)
        m_canvaWelcome->SetActive(false);
    ListenForCodes("ScenarioFound", &ConnexionMoodle::ScenarioFound);
}

void ConnexionMoodle::ScenarioFound(const std::string& scenarioName) {
    Debug::Log("Scenario found : " + WithoutKey(scenarioName));
    // Checked here as well as in ReadTamberolQRCodeData, whose silent return would not tell this
    // method to keep its listener and the AR view.
    if (!CutPayload(scenarioName)) {
        Debug::Log("QRCode ignored: not a login code");
        return;
    }
    // Must come first: it stores the payload, including the linktoactivity used below.
    ReadTamberolQRCodeData(scenarioName);
    Debug::Log("Dowload : " + linktoactivity);
    if (AssetBundleLoader* loader = AssetBundleLoader::Inst())
        loader->LoadAssetBundle(linktoactivity);
    else
        Debug::LogWarning("No bundle loader in the scene: only the download with the token runs");
    if (AREventsHandler* hub = AREventsHandler::Inst())
        hub->SwitchToAR(false);
    StopListeningForCodes("ScenarioFound");
}

// Runs the login with the payload set in the scene instead of a scanned one; the request to the
// LMS is a real one.
void ConnexionMoodle::Test() {
    Debug::Log("Test");
    ReadTamberolQRCodeData(samplePayload);
}

void ConnexionMoodle::Quit() { Application::Quit(); }

// The host, user, SCO, course and link are not registered as fields, because they come from the
// scanned code; the LMS address and the application's token are set in the scene.
void RegisterConnexionMoodle(TypeRegistry& registry) {
    registry.Register<ConnexionMoodle>("ConnexionMoodle")
        .Describe("The login screen: from the text of the LMS's QR code (the login payload) it obtains the learner's token through the QR-login web service, looks the learner up, opens a new SCORM attempt, tells the progress reporter the SCO and attempt, downloads the scenario bundle from the activity link and opens its first scene.")
        .Fields(VONTRA_FIELDS(api, progressbar, m_textQRCode, m_identifiant, m_canvaConnexion,
                              m_canvaWelcome, m_scoresNotice, lmsBaseUrl, wstoken, samplePayload))
        .Method("LaunchQRCodeConnect", &ConnexionMoodle::LaunchQRCodeConnect)
        .Method("ReadTamberolQRCodeData", &ConnexionMoodle::ReadTamberolQRCodeData)
        .Method("SetToken", &ConnexionMoodle::SetToken)
        .Method("DownloadScenario", &ConnexionMoodle::DownloadScenario)
        .Method("LaunchAnScenario", &ConnexionMoodle::LaunchAnScenario)
        .Method("ScenarioFound", &ConnexionMoodle::ScenarioFound)
        .Method("LoadAssetBundle", &ConnexionMoodle::LoadAssetBundle)
        .Method("Test", &ConnexionMoodle::Test)
        .Method("Quit", &ConnexionMoodle::Quit)
        .Property("token_received", &ConnexionMoodle::HasToken)
        .Property("Nbattempts", &ConnexionMoodle::AttemptNumber);
}
