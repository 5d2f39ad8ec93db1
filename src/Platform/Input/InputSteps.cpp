#include "Platform/Input/InputSteps.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Input/InputState.h"
#include "Platform/Rendering/Camera.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <span>
#include <string>

using nlohmann::json;

namespace {

Error Invalid(std::string message) { return Error{ErrorCode::InvalidInput, std::move(message), {}}; }

/// A screen point: [x, y] in pixels, or a node's path (where the main camera sees the node).
Error ScreenPoint(const json& value, Vector2& point) {
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
        point = {value[0].get<float>(), value[1].get<float>()};
        return {};
    }
    if (!value.is_string())
        return Invalid("a screen point is [x, y] in pixels or the path of a node");
    const std::string path = value.get<std::string>();
    Node* node = PlayScript::FindNode(path);
    if (!node)
        return Invalid("no node at \"" + path + "\"");
    Camera* camera = Camera::main();
    if (!camera)
        return Invalid("no main camera sees \"" + path + "\"");
    Vector3 screen = camera->WorldToScreenPoint(node->GetPosition());
    if (screen.z <= 0.0f)
        return Invalid("\"" + path + "\" is behind the main camera");
    point = {screen.x, screen.y};
    return {};
}

/// Touches the screen: the finger goes down at the point, slides along the path (one point per
/// frame), stays until `hold` seconds have passed since it went down, and is lifted in the next
/// frame. The step ends in the frame after the lift.
Error TouchStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    const json& path = step.contains("path") ? step["path"] : json::array();
    if (!path.is_array())
        return Invalid("\"path\" is a list of screen points, one per frame");
    if (step.contains("hold") && !step["hold"].is_number())
        return Invalid("\"hold\" is a number of seconds");
    const double hold = step.value("hold", 0.0);
    const int finger = step.value("finger", 0);
    const int pathFrames = static_cast<int>(path.size());
    InputState& input = Host::Current().Inputs();

    Vector2 point;
    if (progress.frame == 0) {
        if (Error error = ScreenPoint(step["touch"], point))
            return error;
        input.FeedTouch(finger, point, TouchPhase::Began);
        return {};
    }
    // Where the finger is now: the last path point reached, or where it went down.
    const int reached = std::min(progress.frame, pathFrames);
    if (Error error = ScreenPoint(reached > 0 ? path[static_cast<std::size_t>(reached - 1)] : step["touch"], point))
        return error;
    if (progress.frame <= pathFrames) {
        input.FeedTouch(finger, point, TouchPhase::Moved);
        return {};
    }
    // Held: stationary until `hold` has passed, then lifted once; done in the frame after.
    const std::span<const Touch> current = input.touches();
    const bool lifted = std::any_of(current.begin(), current.end(), [finger](const Touch& touch) {
        return touch.fingerId == finger && touch.phase == TouchPhase::Ended;
    });
    if (lifted) {
        done = true;
        return {};
    }
    input.FeedTouch(finger, point, progress.elapsed + 1e-9 >= hold ? TouchPhase::Ended : TouchPhase::Stationary);
    return {};
}

/// Presses a key in one frame; attaches a keyboard when there is none.
Error KeyStep(const json& step) {
    const json& name = step["key"];
    if (name.is_string())
        for (const EnumName& key : NamesOfEnum<Key>())
            if (key.name == name.get<std::string>()) {
                Host::Current().Inputs().FeedKeyPress(static_cast<Key>(key.value));
                return {};
            }
    return Invalid("\"key\" names a key such as \"R\", \"F1\" or \"Space\", not " + name.dump());
}

}  // namespace

Error RunTouchStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    return TouchStep(step, progress, done);
}

void RegisterInputSteps() {
    PlayScript::RegisterLastingStep("touch", TouchStep);
    PlayScript::RegisterStep("key", KeyStep);
}
