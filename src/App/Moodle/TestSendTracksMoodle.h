#pragma once

#include "MoodleAPI/Data/Sco.h"
#include "MoodleAPI/Data/TrackPairs.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <cstdint>
#include <vector>

class InputField;
class Node;
class Text;

namespace Moodle {
class MoodleAPI;
}

/// A console screen that signs in with a user name and a password instead of a QR code, lists
/// the learner's SCORM activities and SCOs, asks for each SCO's tracks and attempt count, and
/// inserts a fixed set of test tracks. It talks to the LMS through the client on its own node.
class TestSendTracksMoodle : public Component {
public:
    /// Signs in with the two fields' texts and starts the chain of requests.
    void Connect();

    Ref<InputField> m_identifiant;
    Ref<InputField> m_password;
    Ref<Text> m_textWelcome;
    Ref<Text> m_nbActivity;
    Ref<Text> m_textCourseID;
    Ref<Node> m_canvaConnexion;
    Ref<Node> m_canvaWelcome;
    Ref<Moodle::MoodleAPI> api;
    std::uint32_t userId = 0;
    std::uint32_t Nbattempts = 0;
    std::vector<Moodle::Sco> m_availableScoes;

    /// The SCO the test tracks always go to.
    static constexpr std::uint32_t kTestScoId = 9;
    /// The twelve test tracks, in the order they are sent.
    static Moodle::TrackPairs TestTracks();

protected:
    void Start() override;

private:
    void OnScoes(const std::vector<Moodle::Sco>& scoes, bool listIdentifiers);
};
