/*
 * Turns the completion percentages of three dirt boxes into dirty fractions and polls them each
 * frame. Init notes the start time and gives the painter the task's brush scale. Update reports
 * progress, records newly clean zones and, once the average falls below the threshold, gives the
 * old scale back and completes the task. The first second holds back recording and completion, but
 * not the progress reports.
 */
#include "App/Tasks/TaskClean.h"

#include "App/Cleaning/DirtyCube.h"
#include "Platform/Core/Find.h"
#include "Platform/Rendering/TouchPainter.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"

#include <algorithm>

namespace {

// A zone without its box counts as dirty: nothing can be measured there.
float DirtyFraction(const Ref<DirtyCube>& box) { return box ? (100.0f - static_cast<float>(box->Completion())) / 100.0f : 1.0f; }
// A missing box gives 0 percent, so it weighs as fully dirty in the average, in agreement with
// DirtyFraction.
int Percentage(const Ref<DirtyCube>& box) { return box ? box->Completion() : 0; }

}  // namespace

float TaskClean::CleaningStateUp() const { return DirtyFraction(p_dirtyCubeUp); }
float TaskClean::CleaningStateMiddle() const { return DirtyFraction(p_dirtyCubeMiddle); }
float TaskClean::CleaningStateDown() const { return DirtyFraction(p_dirtyCubeDown); }

float TaskClean::CleaningState() const {
    // Completions of 100, 100 and 98 sum to 298 and give 2 / 300, about 0.0067.
    const int sum = Percentage(p_dirtyCubeUp) + Percentage(p_dirtyCubeMiddle) + Percentage(p_dirtyCubeDown);
    return static_cast<float>(300 - sum) / 300.0f;
}

bool TaskClean::Contains(int zone) const {
    return std::find(p_cleaningOrder.begin(), p_cleaningOrder.end(), zone) != p_cleaningOrder.end();
}

void TaskClean::Init() {
    _startPlay = Time::realtimeSinceStartup();
    p_MousePainter = FindObjectOfType<TouchPainter>(true);
    if (p_MousePainter) {
        if (!_brushScaleChanged)
            p_MousePointerScaleOrignale = p_MousePainter->GetBrushScale();
        p_MousePainter->SetBrushScale(p_MousePointerScale);
        _brushScaleChanged = true;
    }
}

void TaskClean::Update() {
    if (!Running())
        return;
    // A listener may end the task in response, hence the repeated checks of Running below.
    OnCleaningStateUpdate.Invoke(1.0f - CleaningState());
    const bool pastFirstSecond = Time::realtimeSinceStartup() - _startPlay > 1.0f;
    // The index is the zone number: 0 upper, 1 middle, 2 lower. Zones that turn clean in the same
    // frame are recorded in that order, and a recorded zone stays recorded if it gets dirty again.
    const float zones[3] = {CleaningStateUp(), CleaningStateMiddle(), CleaningStateDown()};
    for (int zone = 0; zone < 3; ++zone) {
        if (!Running())
            return;
        if (zones[zone] < p_seuil && pastFirstSecond && !Contains(zone))
            p_cleaningOrder.push_back(zone);
    }
    if (!Running() || !(CleaningState() < p_seuil) || !pastFirstSecond)
        return;
    // The average can pass before a zone does: with 100, 100 and 98 it is about 0.0067, below the
    // default 0.01, while the last zone is still at 0.02. The lowest-numbered zone not yet
    // recorded is then added.
    for (int zone = 0; zone < 3; ++zone)
        if (!Contains(zone)) {
            p_cleaningOrder.push_back(zone);
            break;
        }
    if (p_MousePainter)
        p_MousePainter->SetBrushScale(p_MousePointerScaleOrignale);
    // Cleared so that the next start reads the painter's own scale afresh.
    _brushScaleChanged = false;
    OnDone();
}

void RegisterTaskClean(TypeRegistry& registry) {
    registry.Register<TaskClean>("TaskClean")
        .Describe("Cleaning a surface of three zones (upper, middle, lower dirt boxes): reports the cleaned fraction each frame, records the order in which the zones became clean and completes when the whole surface is clean, never in its first second (counted from the last start).")
        .Base<Corvane::Vontra::Runtime::ATaskScenario>()
        .Fields(VONTRA_FIELDS(OnCleaningStateUpdate, p_dirtyCubeUp, p_dirtyCubeMiddle, p_dirtyCubeDown, p_seuil,
                              p_MousePointerScale, p_MousePointerScaleOrignale, p_MousePainter, p_cleaningOrder))
        .Property("CleaningState", &TaskClean::CleaningState)
        .Property("CleaningStateUp", &TaskClean::CleaningStateUp)
        .Property("CleaningStateMiddle", &TaskClean::CleaningStateMiddle)
        .Property("CleaningStateDown", &TaskClean::CleaningStateDown);
}
