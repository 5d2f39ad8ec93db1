#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Core/SceneManager.h"

#include <cstdint>

namespace Moodle {
class MoodleAPI;
}

/// The application's single progress reporter: it survives scene loads, counts the main tasks
/// of each loaded scenario's self-playing groups, and on every completion sends the attempt's
/// raw score to the LMS. A second reporter, created with a later scene, destroys its own node.
class MoodleManager : public Component {
public:
    /// The registered reporter, or null.
    static MoodleManager* Inst() { return m_inst.get(); }

    /// The SCO and attempt the scores go to (0 until set).
    void SetMoodleInfos(std::uint32_t scoId, std::uint32_t attempts);
    /// Sends "cmi.core.score.raw" with the score capped at 100, two decimals.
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

    static inline Ref<MoodleManager> m_inst;
    bool _registered = false;
};
