#include "Platform/Host/InputSteps.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Input/InputState.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Services/Application.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

Error Invalid(std::string message) { return Error{ErrorCode::InvalidInput, std::move(message), {}}; }

/// Screen coordinates past this many pixels are no point of any screen.
constexpr float kFarthestPixel = 1'000'000.0f;

/// A screen point: [x, y] in pixels, or a node's path (where the main camera sees the node).
Error ScreenPoint(const json& value, Vector2& point) {
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
        const double x = value[0].get<double>(), y = value[1].get<double>();
        if (!(std::fabs(x) <= kFarthestPixel && std::fabs(y) <= kFarthestPixel))
            return Invalid("a screen point's coordinates are pixels from -1000000 to 1000000, not " + value.dump());
        point = {static_cast<float>(x), static_cast<float>(y)};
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

/// A finger's course: where it is after `reached` points of its path (0: where it goes down).
struct TouchCourse {
    int pathFrames = 0;
    std::function<Error(int reached, Vector2& point)> pointAt;
    int finger = 0;
    double hold = 0.0;
};

/// The finger goes down at the course's start, slides along its path (one point per frame),
/// stays until `hold` seconds have passed since it went down, and is lifted in the next frame.
/// The step ends in the frame after the lift. Each frame reads one point of the course.
Error RunCourse(const TouchCourse& course, const PlayScript::Progress& progress, bool& done) {
    InputState& input = Host::Current().Inputs();
    Vector2 point;
    if (progress.frame == 0) {
        if (Error error = course.pointAt(0, point))
            return error;
        input.FeedTouch(course.finger, point, TouchPhase::Began);
        return {};
    }
    // Where the finger is now: the last path point reached, or where it went down.
    if (Error error = course.pointAt(std::min(progress.frame, course.pathFrames), point))
        return error;
    if (progress.frame <= course.pathFrames) {
        input.FeedTouch(course.finger, point, TouchPhase::Moved);
        return {};
    }
    // Held: stationary until `hold` has passed, then lifted once; done in the frame after.
    const std::span<const Touch> current = input.touches();
    const bool lifted = std::any_of(current.begin(), current.end(), [&course](const Touch& touch) {
        return touch.fingerId == course.finger && touch.phase == TouchPhase::Ended;
    });
    if (lifted) {
        done = true;
        return {};
    }
    input.FeedTouch(course.finger, point,
                    progress.elapsed + 1e-9 >= course.hold ? TouchPhase::Ended : TouchPhase::Stationary);
    return {};
}

/// Touches the screen at "touch" and slides along "path" (read in place, a point per frame).
Error TouchStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    static const json kNoPath = json::array();
    const json& path = step.contains("path") ? step["path"] : kNoPath;
    if (!path.is_array())
        return Invalid("\"path\" is a list of screen points, one per frame");
    const StepLimits limits = StepLimits::FromSettings();
    if (path.size() > limits.maxPathPoints)
        return Invalid("\"path\" has " + std::to_string(path.size()) + " points, more than the " +
                       std::to_string(limits.maxPathPoints) + " a touch may have (playscript.maxPathPoints)");
    if (step.contains("hold") && !step["hold"].is_number())
        return Invalid("\"hold\" is a number of seconds");
    TouchCourse course;
    course.pathFrames = static_cast<int>(path.size());
    course.finger = step.value("finger", 0);
    course.hold = step.value("hold", 0.0);
    course.pointAt = [&](int reached, Vector2& point) {
        return ScreenPoint(reached > 0 ? path[static_cast<std::size_t>(reached - 1)] : step["touch"], point);
    };
    return RunCourse(course, progress, done);
}

/// The waypoints of a swipe: its list of screen points, or rows across the face of a node that
/// the main camera sees (the node's scale in x and y about its position, inset by a tenth on
/// each side), top row first, each row the other way from the last.
Error SwipeWaypoints(const json& step, std::vector<Vector2>& points) {
    const json& swipe = step["swipe"];
    if (swipe.is_array()) {
        for (const json& value : swipe) {
            Vector2 point;
            if (Error error = ScreenPoint(value, point))
                return error;
            points.push_back(point);
        }
        if (points.empty())
            return Invalid("\"swipe\" lists at least one screen point");
        return {};
    }
    if (!swipe.is_string())
        return Invalid("\"swipe\" is a list of screen points or the path of a node");
    Node* node = PlayScript::FindNode(swipe.get<std::string>());
    if (!node)
        return Invalid("no node at \"" + swipe.get<std::string>() + "\"");
    Camera* camera = Camera::main();
    if (!camera)
        return Invalid("no main camera sees \"" + swipe.get<std::string>() + "\"");
    if (step.contains("rows") && !(step["rows"].is_number_integer() && step["rows"].get<int>() >= 1 && step["rows"].get<int>() <= 100))
        return Invalid("\"rows\" is a whole number from 1 to 100");
    const int rows = step.value("rows", 3);
    const Vector3 centre = node->GetPosition();
    const Vector3 half{node->localScale.x * 0.4f, node->localScale.y * 0.4f, 0.0f};
    for (int row = 0; row < rows; ++row) {
        const float y = rows == 1 ? 0.0f : half.y - 2.0f * half.y * static_cast<float>(row) / static_cast<float>(rows - 1);
        for (float side : {-1.0f, 1.0f}) {
            const float x = (row % 2 == 0 ? side : -side) * half.x;
            const Vector3 screen = camera->WorldToScreenPoint({centre.x + x, centre.y + y, centre.z});
            if (screen.z <= 0.0f)
                return Invalid("\"" + swipe.get<std::string>() + "\" is behind the main camera");
            points.push_back({screen.x, screen.y});
        }
    }
    return {};
}

/// The point at `t` (0–1) of the way along the waypoints, by length.
Vector2 AlongWaypoints(const std::vector<Vector2>& points, float t) {
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += (points[i] - points[i - 1]).magnitude();
    float left = t * total;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float length = (points[i] - points[i - 1]).magnitude();
        if (left <= length && length > 0.0f)
            return points[i - 1] + (points[i] - points[i - 1]) * (left / length);
        left -= length;
    }
    return points.back();
}

/// A finger that goes down at the first waypoint and moves along them over `frames` frames, then
/// is lifted as in a touch. Each frame works out only the point it reaches.
Error SwipeStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    const StepLimits limits = StepLimits::FromSettings();
    if (Error error = limits.CheckFrames(step))
        return error;
    if (step["swipe"].is_array() && step["swipe"].size() > limits.maxPathPoints)
        return Invalid("\"swipe\" lists " + std::to_string(step["swipe"].size()) + " points, more than the " +
                       std::to_string(limits.maxPathPoints) + " a swipe may have (playscript.maxPathPoints)");
    const int frames = step.value("frames", 10);
    std::vector<Vector2> points;
    if (Error error = SwipeWaypoints(step, points))
        return error;
    TouchCourse course;
    course.pathFrames = frames;
    course.finger = step.value("finger", 0);
    course.pointAt = [&](int reached, Vector2& point) {
        point = reached == 0 ? points.front()
                             : AlongWaypoints(points, static_cast<float>(reached) / static_cast<float>(frames));
        return Error{};
    };
    return RunCourse(course, progress, done);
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

StepLimits StepLimits::FromSettings() {
    StepLimits limits;
    limits.maxFrames = Application::CountSetting("playscript.maxFrames", limits.maxFrames);
    limits.maxPathPoints = Application::CountSetting("playscript.maxPathPoints", limits.maxPathPoints);
    limits.maxTypedCharacters = Application::CountSetting("playscript.maxTypedCharacters", limits.maxTypedCharacters);
    return limits;
}

Error StepLimits::CheckFrames(const json& step) const {
    if (!step.contains("frames"))
        return {};
    const json& frames = step["frames"];
    if (frames.is_number_integer() && frames.get<std::int64_t>() >= 1 &&
        static_cast<std::uint64_t>(frames.get<std::int64_t>()) <= maxFrames)
        return {};
    return Invalid("\"frames\" is a whole number from 1 to " + std::to_string(maxFrames) +
                   " (playscript.maxFrames), not " + frames.dump());
}

Error RunTouchStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    return TouchStep(step, progress, done);
}

void RegisterInputSteps() {
    PlayScript::RegisterLastingStep("touch", TouchStep, {"path", "hold", "finger"});
    PlayScript::RegisterLastingStep("swipe", SwipeStep, {"rows", "frames", "finger"});
    PlayScript::RegisterStep("key", KeyStep, {});
}
