#pragma once

#include "MoodleAPI/Data/TrackPairs.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BundleRequest;
class InputField;
class Node;
class Slider;
class Text;

namespace Moodle {
class MoodleAPI;
}

/// The login screen: from the text of the LMS's QR code (the login payload) it obtains the
/// learner's token through the QR-login web service, looks the learner up, opens a new SCORM
/// attempt, tells the progress reporter the SCO and attempt, downloads the scenario bundle from
/// the activity link and opens its first scene. No log line carries the QR-login key, the
/// web-service token or the learner's token.
class ConnexionMoodle : public Component {
public:
    /// The parts of a login payload: base URL "?qrlogin=" key "&userid=" id "&scoid=" id
    /// "&linktoactivity=" link, the link ending in "?id=" and a number.
    struct Payload {
        std::string host;
        std::string qrLogin;
        std::string userId;
        std::uint32_t scoId = 0;
        std::string linktoactivity;
        std::uint32_t courseId = 0;
    };
    /// Cuts a payload, each marker at its first occurrence in the whole text; nothing when a
    /// marker is missing or the SCO id or "?id=" number is not a decimal number.
    static std::optional<Payload> CutPayload(const std::string& data);
    /// The payload with the QR-login key left out, for log lines.
    static std::string WithoutKey(const std::string& data);
    /// Shown on the login screen when the scenario can't be downloaded or opened.
    static constexpr const char* kDownloadFailedText = "Échec du téléchargement du scénario";

    void LaunchQRCodeConnect();
    void ReadTamberolQRCodeData(const std::string& data);
    void SetToken(const std::string& token);
    void DownloadScenario();
    void LaunchAnScenario();
    void ScenarioFound(const std::string& scenarioName);
    void LoadAssetBundle(const std::string& path);
    void Test();
    void Quit();

    Ref<Moodle::MoodleAPI> api;
    Ref<Slider> progressbar;
    Ref<Text> m_textQRCode;
    Ref<InputField> m_identifiant;
    Ref<Node> m_canvaConnexion;
    Ref<Node> m_canvaWelcome;
    /// A notice that the scenario's scores can't be recorded, shown when no attempt could be
    /// opened; it lives under a node kept across scene loads, so the scenario shows it too.
    Ref<Node> m_scoresNotice;
    /// Deployment settings: a scene gives them as "${lms.baseUrl}", "${lms.wstoken}"… so that
    /// secrets stay out of scene files (see Application::Setting).
    std::string lmsBaseUrl;
    std::string wstoken;
    std::string samplePayload;

    std::string host;
    std::string qrLogin;
    std::string token;
    std::string userId;
    std::uint32_t scoId = 0;
    std::uint32_t courseId = 0;
    std::uint32_t Nbattempts = 0;
    std::string linktoactivity;
    float LoadingProgress = 0.0f;

    bool HasToken() const { return !token.empty(); }
    int AttemptNumber() const { return static_cast<int>(Nbattempts); }

protected:
    void Start() override;
    void Update() override;

private:
    Routine SendRequestToken(std::string qrloginvalue, std::string id);
    Routine LoadingAssetBundle(std::string path);
    void ListenForCodes(const char* key, void (ConnexionMoodle::*handler)(const std::string&));
    void StopListeningForCodes(const char* key);
    /// Logs the error and shows the connection panel again.
    void RefuseLogin(const std::string& error);
    /// A scenario download or bundle that failed: logged, and shown on the login screen with
    /// `why` in the screen's language.
    void ShowDownloadFailure(const std::string& error, const std::string& why);
    /// Shows the connection panel again with `text` (the screen's language) for the learner.
    void TellLearner(const std::string& text);

    Moodle::TrackPairs _initialResults;
    // The scenario opens once the attempt is open (or the LMS refused a step of it), so that its
    // scores go to that attempt; the wait ends after kAttemptWaitSeconds of real time anyway.
    bool _attemptPending = false;
    bool _attemptSettled = false;
    bool _attemptOpened = false;
    static constexpr double kAttemptWaitSeconds = 15.0;
    std::shared_ptr<BundleRequest> _request;
};
