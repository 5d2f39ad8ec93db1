#pragma once

#include "App/Scenarios/Sorting/SouilledObject.h"
#include "App/TouchScene.h"
#include "Platform/Core/Find.h"
#include "Platform/Services/Random.h"
#include "Support/PlayScripts.h"

#include <string>
#include <vector>

namespace AppTesting {

/// Scenes of soiled objects, storage places and bins written inline. An object has the children
/// Default (its normal look), Filter and Marker (both inactive at first) and a select-interactable.
class SortingFixture : public TouchFixture {
protected:
    SortingFixture() { Random::InitState(20261223); }

    /// A soiled object at `position` ("[x, y, z]"); `more` adds keys to its component.
    static std::string Object(const std::string& name, const std::string& familly, const std::string& position,
                              const std::string& more = "", const std::string& components = "") {
        return R"({"name": ")" + name + R"(", "position": )" + position +
               R"(, "components": [{"type": "ARSelectionInteractable"}, {"type": "SouilledObject", "_defaultObject": "Default",
                  "_filterHightlight": "Filter", "_selectHightlight": "Marker", "_familly": ")" +
               familly + "\"" + more + "}" + components + R"(],
                "children": [{"name": "Default"}, {"name": "Filter", "active": false}, {"name": "Marker", "active": false}]})";
    }
    /// A storage place of the family with its radius.
    static std::string Place(const std::string& name, const std::string& familly, const std::string& position, float size) {
        return R"({"name": ")" + name + R"(", "position": )" + position +
               R"(, "components": [{"type": "ARSelectionInteractable"}, {"type": "StoreSouilled", "p_familly": ")" + familly +
               R"(", "size": )" + std::to_string(size) + "}]}";
    }
    /// An animator whose "Destroy" state lasts `seconds`, to add to an object's components.
    static std::string DisposalAnimation(float seconds) {
        return R"(, {"type": "Animator", "states": [{"name": "Destroy", "length": )" + std::to_string(seconds) + "}]}";
    }

    SouilledObject* ObjectAt(const std::string& path) { return At<SouilledObject>(path); }
    /// The hand selects the interactables on the nodes, one after another, as a learner does.
    void Select(const std::vector<std::string>& paths) {
        std::string steps;
        for (const std::string& path : paths)
            steps += std::string(steps.empty() ? "" : ", ") + R"({"select": "/)" + path + "\"}";
        std::shared_ptr<PlayScript> script = RunPlayScript(host, R"({"steps": [)" + steps + "]}");
        ASSERT_TRUE(script && script->IsFinished() && !script->Failure()) << (script && script->Failure() ? *script->Failure() : "");
    }
    /// The names of the soiled objects in the loaded scenes, in scene order.
    std::vector<std::string> ObjectNames() {
        std::vector<std::string> names;
        for (SouilledObject* object : FindObjectsOfType<SouilledObject>(true))
            names.push_back(object->GetNode().GetName());
        return names;
    }
    void RunSeconds(double seconds) { host.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

}  // namespace AppTesting
