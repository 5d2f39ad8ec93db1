/*
 * Registers checks that inspect a component's JSON and report settings with which a task can't
 * complete or has nothing to run.
 */
#include "App/AppCheckRules.h"

#include "Platform/Host/ProjectCheck.h"

#include <nlohmann/json.hpp>

namespace {

/// True when the key is left out or null (the field then names nothing).
bool Unset(const nlohmann::json& component, const char* key) {
    // The order matters: on a const object, operator[] requires the key to exist.
    return !component.contains(key) || component[key].is_null();
}

}  // namespace

void RegisterAppCheckRules() {
    static bool added = false;
    if (added)
        return;
    added = true;
    // A zone left unset counts as wholly dirty: the surface never reaches clean.
    ProjectCheck::AddComponentRule("TaskClean", [](const ProjectCheck::ComponentView& view) {
        // Each unset zone gets its own report. A key that is present but null is named as the
        // place; for a key left out there is none to point at, so the place is "".
        for (const char* zone : {"p_dirtyCubeUp", "p_dirtyCubeMiddle", "p_dirtyCubeDown"})
            if (Unset(view.component, zone))
                view.report(view.component.contains(zone) ? zone : "",
                            std::string("the cleaning task's zone ") + zone +
                                " is not set: a missing zone counts as wholly dirty, so the task never completes "
                                "(set p_dirtyCubeUp, p_dirtyCubeMiddle and p_dirtyCubeDown to DirtyCube components)");
    });
    ProjectCheck::AddComponentRule("GroupTasks", [](const ProjectCheck::ComponentView& view) {
        // Either source of tasks is enough. The array test comes before empty(), so a value of
        // another type counts as no list.
        const bool listed = view.component.contains("listTasks") && view.component["listTasks"].is_array() &&
                            !view.component["listTasks"].empty();
        if (!listed && !view.childHas("ATaskScenario"))
            view.report("", "the group has no tasks: listTasks is empty and no child node holds a task, so it has "
                            "nothing to run (list its tasks in listTasks or put them on its child nodes)");
    });
}
