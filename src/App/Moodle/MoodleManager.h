#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Core/SceneManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Moodle {
class MoodleAPI;
}

/// The application's single progress reporter: it survives scene loads, counts the main tasks
/// of each loaded scenario's self-playing groups, and on every completion sends the attempt's
/// raw score to the LMS. A second reporter, created with a later scene, destroys its own node.
///
/// Scores of one SCO and attempt go out one insertion at a time: a score computed while the
/// previous one is still unanswered waits, and only the newest waiting score is sent once the
/// answer comes. So the LMS always ends with the last score computed, whatever the order in
/// which the transport would have delivered overlapping requests.
class MoodleManager : public Component {
public:
    /// The registered reporter, or null.
    static MoodleManager* Inst() { return m_inst.get(); }

    /// The SCO and attempt the scores go to (0 until set).
    void SetMoodleInfos(std::uint32_t scoId, std::uint32_t attempts);
    /// Logs the score, then sends "cmi.core.score.raw" with it capped at 100, two decimals (or
    /// keeps it as the next to send while an insertion of this SCO and attempt is unanswered).
    void UpdateRawScore(float score);

    static inline std::uint32_t m_scoId = 0;
    static inline std::uint32_t m_nbattempts = 0;

    Ref<Moodle::MoodleAPI> api;
    int progressStep = 0;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(Scene& scene, LoadSceneMode mode);
    void ScanScene();

    using Attempt = std::pair<std::uint32_t, std::uint32_t>;  // (SCO, attempt)
    /// The insertions of one attempt: the one unanswered, if any, and the newest score waiting.
    struct ScoreChannel {
        std::weak_ptr<void> inFlight;  // held by the unanswered insertion's exchange
        std::optional<std::string> waiting;
    };
    void SendScore(const Attempt& attempt, const std::string& value);
    void OnScoreAnswered(const Attempt& attempt, const void* ticket);
    std::map<Attempt, ScoreChannel> _scoreChannels;

    static inline Ref<MoodleManager> m_inst;
    bool _registered = false;
};
