#include "App/Moodle/MoodleManager.h"

#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/NumberFormat.h"
#include "Vontra/GroupTasks.h"

#include <memory>
#include <string>

using Corvane::Vontra::Runtime::ATaskScenario;
using Corvane::Vontra::Runtime::GroupTasks;

// A duplicate leaves before _registered is set, so its OnDestroy doesn't touch the scene listener.
void MoodleManager::Awake() {
    if (m_inst && m_inst.get() != this) {
        Object::Destroy(&GetNode());
        return;
    }
    m_inst = Ref<MoodleManager>(this);
    _registered = true;
    Debug::Log("Dont destroy on load  " + GetNode().GetName());
    SceneManager::sceneLoaded().AddListener(this, &MoodleManager::OnSceneLoaded);
    Object::DontDestroyOnLoad(&GetNode());
}

void MoodleManager::Start() { api = Ref<Moodle::MoodleAPI>(FindObjectOfType<Moodle::MoodleAPI>()); }

void MoodleManager::OnDestroy() {
    if (_registered && SceneManager::IsRunning())
        SceneManager::sceneLoaded().RemoveListener(this, &MoodleManager::OnSceneLoaded);
}

// The two numbers are logged without a separator: SCO 12 and attempt 3 give "SetMoodleInfos123".
void MoodleManager::SetMoodleInfos(std::uint32_t scoId, std::uint32_t attempts) {
    m_scoId = scoId;
    m_nbattempts = attempts;
    Debug::Log("SetMoodleInfos" + std::to_string(scoId) + std::to_string(attempts));
}

void MoodleManager::OnSceneLoaded(Scene& scene, LoadSceneMode) {
    progressStep = 1;
    Debug::Log(" Scene loaded: " + scene.name);
    if (scene.name != "Home")
        ScanScene();
}

void MoodleManager::ScanScene() {
    std::vector<GroupTasks*> groups = FindObjectsOfType<GroupTasks>();
    Debug::Log("SetupTasksProgress : " + std::to_string(groups.size()));
    // Every listener of this scan reads the same count: with several self-playing groups, the
    // last one examined sets it for all.
    auto nbMainTasks = std::make_shared<int>(0);
    for (GroupTasks* group : groups) {
        if (!group->IsSelfPlay())
            continue;
        std::vector<ATaskScenario*> tasks = group->GetNode().GetComponentsInChildren<ATaskScenario>();
        *nbMainTasks = static_cast<int>(tasks.size());
        Debug::Log("Main group task " + group->GetNode().GetName() + " : " + std::to_string(*nbMainTasks));
        // An empty self-playing group ends the whole scan, not just its own turn, so groups after
        // it get no listeners. Leaving here also keeps the share below from dividing by zero.
        if (*nbMainTasks == 0)
            return;
        float share = 100.0f / static_cast<float>(*nbMainTasks);
        Debug::Log("Nb main tasks in scenario : " + std::to_string(*nbMainTasks) + ", progresstep : " +
                   std::to_string(progressStep));
        Debug::Log("100.0f / nbMainTasks : " + NumberFormat::General(share));
        Debug::Log("(100.0f/nbMainTasks)*progressStep : " +
                   NumberFormat::General(share * static_cast<float>(progressStep)));
        for (ATaskScenario* task : tasks)
            task->OnDoneEvent().AddListener(this, "progress", [this, nbMainTasks] {
                // The step starts at 1 and rises before the score is computed: with four tasks the
                // first completion gives 25 × 2 = 50, the third 100, and the fourth 125, which is
                // then capped.
                ++progressStep;
                UpdateRawScore(100.0f / static_cast<float>(*nbMainTasks) * static_cast<float>(progressStep));
            });
    }
}

void MoodleManager::UpdateRawScore(float score) {
    // Logged before the cap. The run report parses this wording to show what was sent, so the two
    // must change together.
    Debug::Log("Update track " + std::to_string(m_scoId) + ", " + std::to_string(m_nbattempts) + " with score " +
               NumberFormat::General(score));
    if (score > 100.0f)
        score = 100.0f;
    std::string value = NumberFormat::Fixed(score, 2);
    if (!api) {
        Debug::LogError("No LMS client to send the score to");
        return;
    }
    // The pair is copied now, so a score that has to wait still goes to the attempt it was
    // computed for, even if SetMoodleInfos is called meanwhile.
    Attempt attempt{m_scoId, m_nbattempts};
    ScoreChannel& channel = _scoreChannels[attempt];
    if (!channel.inFlight.expired()) {
        channel.waiting = std::move(value);
        return;
    }
    SendScore(attempt, value);
}

void MoodleManager::SendScore(const Attempt& attempt, const std::string& value) {
    // The exchange holds the ticket until it ends: an exchange stopped without an answer (its
    // client deactivated or destroyed) lets it go too, and the channel is free again.
    auto ticket = std::make_shared<char>();
    // Set before the call, so that an answer arriving during InsertScormTracks already finds its
    // ticket.
    _scoreChannels[attempt].inFlight = ticket;
    Ref<MoodleManager> self(this);
    // A refused insertion is not sent again: the client reports it, and the next score goes out
    // on its own.
    api->InsertScormTracks(attempt.first, attempt.second, {{"cmi.core.score.raw", value}},
                           [self, attempt, ticket](bool) {
                               if (self)
                                   self->OnScoreAnswered(attempt, ticket.get());
                           });
}

void MoodleManager::OnScoreAnswered(const Attempt& attempt, const void* ticket) {
    auto found = _scoreChannels.find(attempt);
    // An answer whose ticket is no longer the channel's is ignored, so a late one can't release a
    // newer insertion.
    if (found == _scoreChannels.end() || found->second.inFlight.lock().get() != ticket)
        return;
    // The waiting score is moved out before the erase destroys its channel; SendScore then creates
    // a new one.
    std::optional<std::string> next = std::move(found->second.waiting);
    _scoreChannels.erase(found);
    if (!next)
        return;
    if (!api) {
        Debug::LogError("No LMS client to send the score to");
        return;
    }
    SendScore(attempt, *next);
}

void RegisterMoodleManager(TypeRegistry& registry) {
    registry.Register<MoodleManager>("MoodleManager")
        .Describe("The application's single progress reporter: it survives scene loads, counts the main tasks of each loaded scenario's self-playing groups, and on every completion sends the attempt's raw score to the LMS.")
        .Fields(VONTRA_FIELDS(api, progressStep))
        .Method("SetMoodleInfos", &MoodleManager::SetMoodleInfos)
        .Method("UpdateRawScore", &MoodleManager::UpdateRawScore);
}
