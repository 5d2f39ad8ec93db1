/*
 * Polls the stored flag of the soiled objects each frame while the task plays. A skip doesn't call
 * OnDone itself: it has the objects put into their places and leaves the next Update to notice.
 */
#include "App/Tasks/TaskSouillure.h"

#include "App/Scenarios/Sorting/SouilledObject.h"
#include "App/Scenarios/Sorting/StoreSouilled.h"
#include "Platform/Core/Find.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>

void TaskSouillure::Update() {
    if (!playing)
        return;
    const std::vector<SouilledObject*> objects = FindObjectsOfType<SouilledObject>(true);
    if (std::all_of(objects.begin(), objects.end(), [](const SouilledObject* object) { return object->IsStored; }))
        OnDone();
}

void TaskSouillure::OnSkip() {
    // Selection must come first because Insert takes only selected objects. Each place deselects
    // what it takes, so an object of a family without a place stays selected.
    for (SouilledObject* object : FindObjectsOfType<SouilledObject>(true))
        object->SetSelected(true);
    for (StoreSouilled* place : FindObjectsOfType<StoreSouilled>(true))
        place->Insert();
}

void RegisterTaskSouillure(TypeRegistry& registry) {
    registry.Register<TaskSouillure>("TaskSouillure")
        .Describe("Sorting soiled objects: completes at the first frame of its run at which every soiled object of the loaded scenes is stored (at once when there is none).")
        .Base<Corvane::Vontra::Runtime::ATaskScenario>();
}
