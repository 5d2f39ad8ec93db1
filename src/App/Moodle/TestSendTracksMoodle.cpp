#include "App/Moodle/TestSendTracksMoodle.h"

#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"

#include <string>

using Moodle::MoodleAPI;

// Replaces whatever client the scene assigned with the one found on this node; Connect stops early
// when there is none.
void TestSendTracksMoodle::Start() { api = Ref<MoodleAPI>(GetComponent<MoodleAPI>()); }

Moodle::TrackPairs TestSendTracksMoodle::TestTracks() {
    return {{"cmi.core.lesson_status", "completed"},
            {"cmi.core.score.min", "0"},
            {"cmi.core.score.max", "100"},
            {"cmi.core.score.raw", "10"},
            {"cmi.suspend_data", "Test"},
            {"cmi.core.session_time", "PT0H10M25S"},
            {"cmi.objectives.0.id", "1"},
            {"cmi.objectives.0.status", "completed"},
            {"cmi.objectives.10.id", "10"},
            {"cmi.objectives.10.status", "completed"},
            {"cmi.objectives.10.type", "fill-in"},
            {"cmi.objectives.10.student_response", "car"}};
}

void TestSendTracksMoodle::Connect() {
    if (!api) {
        Debug::LogError("The console has no LMS client on its node");
        return;
    }
    api->OnError.AddListener(this, "error",
                             [](MoodleAPI*, const MoodleAPI::ErrorResponse& error) { Debug::LogError(error.Error()); });
    api->OnTokenRetrieved.AddListener(this, "token", [](MoodleAPI*) { Debug::Log("Token retrieved"); });
    if (m_canvaConnexion)
        m_canvaConnexion->SetActive(false);
    if (m_canvaWelcome)
        m_canvaWelcome->SetActive(true);

    // An unassigned field counts as empty text. The name is copied into later listeners because
    // they can run after Connect has returned; the password goes only to GetToken.
    std::string userName = m_identifiant ? m_identifiant->GetText() : std::string();
    std::string password = m_password ? m_password->GetText() : std::string();
    api->GetToken(userName, password);

    api->OnTokenRetrieved.AddListener(this, "user", [this, userName](MoodleAPI*) { api->GetUser("username", userName); });
    api->OnUserDetailsRetrieved.AddListener(this, "user", [this, userName](MoodleAPI*, const std::vector<Moodle::User>& users) {
        // Without a match the chain ends here: userId keeps its earlier value and no activities
        // are requested.
        if (users.empty()) {
            Debug::LogError("No user named " + userName);
            return;
        }
        userId = users.front().Id();
        Debug::Log("User id : " + std::to_string(userId));
        if (m_textWelcome)
            m_textWelcome->SetText("Bienvenue " + users.front().Fullname());
        api->GetScorms();
    });
    api->OnScormsRetrieved.AddListener(this, "scorms", [this](MoodleAPI*, const std::vector<Moodle::Scorm>& scorms) {
        Debug::Log("NB scorm packages available : " + std::to_string(scorms.size()));
        if (m_nbActivity)
            m_nbActivity->SetText("Nombre d'activit\xC3\xA9s disponibles : " + std::to_string(scorms.size()));
        // One request goes out per package, so the SCO listeners handle each package's answer
        // separately rather than one combined list.
        for (const Moodle::Scorm& scorm : scorms)
            api->GetScormScoes(scorm.Id());
    });
    api->OnScormScoesRetrieved.AddListener(this, "scoes", [this](MoodleAPI*, const std::vector<Moodle::Sco>& scoes) {
        OnScoes(scoes, true);
    });
    api->OnScormAttemptsRetrieved.AddListener(this, "attempts", [this](MoodleAPI*, std::int32_t count) {
        Debug::Log("Nb attempts : " + std::to_string(count));
        // Tracks go to the attempt after those counted: 2 existing attempts give 3, none gives 1.
        // The SCO stays kTestScoId whichever SCO led to the count.
        Nbattempts = static_cast<std::uint32_t>(count + 1);
        api->InsertScormTracks(kTestScoId, Nbattempts, TestTracks());
    });
    api->OnScormScoTracksRetrieved.AddListener(this, "tracks", [](MoodleAPI*, const Moodle::ScoTrack& scoTrack) {
        Debug::Log("Nb tracks : " + std::to_string(scoTrack.Tracks().size()));
    });
    api->OnScormTracksInserted.AddListener(this, "inserted", [](MoodleAPI*, const std::vector<std::uint32_t>&) {
        Debug::Log("OK");
    });
    api->OnScormScoesRetrieved.AddListener(this, "scoes again", [this](MoodleAPI*, const std::vector<Moodle::Sco>& scoes) {
        OnScoes(scoes, false);
    });
}

// Each answer replaces m_availableScoes, so it holds the latest answer's SCOs and not a running
// total. Of the two listeners that call this, one passes true for listIdentifiers, so the
// identifiers are appended to the text once per answer.
void TestSendTracksMoodle::OnScoes(const std::vector<Moodle::Sco>& scoes, bool listIdentifiers) {
    m_availableScoes = scoes;
    for (const Moodle::Sco& sco : scoes) {
        Debug::Log("Sco " + std::to_string(sco.Id()) + " :" + sco.Title());
        if (listIdentifiers && m_textCourseID)
            m_textCourseID->SetText(m_textCourseID->GetText() + sco.Identifier() + ", ");
        // Tracks are asked for by the SCO's own id, but the attempt count by its Scorm() value.
        api->GetScormScoTracks(sco.Id(), userId);
        api->GetScormAttemptCount(sco.Scorm(), userId);
    }
}

void RegisterTestSendTracksMoodle(TypeRegistry& registry) {
    registry.Register<TestSendTracksMoodle>("TestSendTracksMoodle")
        .Describe("A console screen that signs in with a user name and a password instead of a QR code, lists the learner's SCORM activities and SCOs, asks for each SCO's tracks and attempt count, and inserts a fixed set of test tracks.")
        .Fields(VONTRA_FIELDS(m_identifiant, m_password, m_textWelcome, m_nbActivity, m_textCourseID,
                              m_canvaConnexion, m_canvaWelcome, api))
        .Method("Connect", &TestSendTracksMoodle::Connect);
}
