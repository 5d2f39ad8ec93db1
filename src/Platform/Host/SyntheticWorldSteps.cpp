/*
 * Lets a play script stage printed codes and the camera that films them. Each handler checks its
 * part of the JSON, finds or creates the node concerned and changes it at once, returning an Error
 * with the expected form when the input doesn't fit. No list of shown codes is kept: the scene is
 * the only state, and a code is found again by its node's name. showCode and moveCamera share
 * ReadPose for placing a node and FeedCamera for finding the camera.
 */
#include "Platform/Host/SyntheticWorldSteps.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Serialization/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <vector>

#include <optional>
#include <string>

using nlohmann::json;

namespace {

Error Invalid(std::string message) { return Error{ErrorCode::InvalidInput, std::move(message), {}}; }

/// `count` numbers that floats hold; nothing when the value is anything else.
std::optional<std::vector<float>> ReadFloats(const json& value, std::size_t count) {
    if (!value.is_array() || value.size() != count)
        return std::nullopt;
    std::vector<float> numbers;
    for (const json& item : value) {
        // One unusable item rejects the whole array, so callers never get a partly filled vector.
        std::optional<float> number = JsonDocument::Float(item);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<Vector3> ReadVector(const json& value) {
    std::optional<std::vector<float>> n = ReadFloats(value, 3);
    if (!n)
        return std::nullopt;
    return Vector3((*n)[0], (*n)[1], (*n)[2]);
}

/// Reads "position", "rotation" ([x, y, z, w]) or "euler" ([x, y, z] degrees) and "lookAt" of a
/// step onto `node`; keys left out leave that part of the pose as it was.
Error ReadPose(const json& step, Node& node) {
    // The order of the keys matters here: "rotation" replaces "euler" when both are given, and
    // "lookAt" comes last because it needs the new position and replaces either of them.
    if (step.contains("position")) {
        std::optional<Vector3> position = ReadVector(step["position"]);
        if (!position)
            return Invalid("\"position\" is [x, y, z] in metres");
        node.SetPosition(*position);
    }
    if (step.contains("euler")) {
        std::optional<Vector3> euler = ReadVector(step["euler"]);
        if (!euler)
            return Invalid("\"euler\" is [x, y, z] in degrees");
        node.SetRotation(Quaternion::Euler(*euler));
    }
    if (step.contains("rotation")) {
        std::optional<std::vector<float>> r = ReadFloats(step["rotation"], 4);
        if (!r)
            return Invalid("\"rotation\" is [x, y, z, w]");
        // Normalized because a script's rounded numbers seldom make an exact unit quaternion.
        node.SetRotation(Quaternion((*r)[0], (*r)[1], (*r)[2], (*r)[3]).normalized());
    }
    if (step.contains("lookAt")) {
        std::optional<Vector3> target = ReadVector(step["lookAt"]);
        if (!target)
            return Invalid("\"lookAt\" is [x, y, z] in metres");
        node.LookAt(*target);
    }
    return {};
}

// Scenes are tried in the order they are listed, and the first match wins.
Node* FindInScenes(const std::string& path) {
    for (Scene* scene : SceneManager::GetLoadedScenes())
        if (Node* node = scene->Find(path))
            return node;
    return nullptr;
}

/// The root node that shows the code called `name`, or null.
SyntheticQrPlane* FindCode(const std::string& name) {
    for (SyntheticQrPlane* plane : FindObjectsOfType<SyntheticQrPlane>(true))
        if (plane->GetNode().GetName() == name)
            return plane;
    return nullptr;
}

/// The node of the camera whose feed shows the synthetic world: the one named by "camera", or
/// the first camera feed's node.
Node* FeedCamera(const json& step, Error& error) {
    // A null result always comes with `error` set, so callers can return that error without a
    // check of their own.
    if (step.contains("camera")) {
        std::string path = step["camera"].is_string() ? step["camera"].get<std::string>() : "";
        Node* node = FindInScenes(path);
        if (!node)
            error = Invalid("no camera node at \"" + path + "\"");
        return node;
    }
    if (CameraFeed* feed = FindObjectOfType<CameraFeed>(true))
        return &feed->GetNode();
    error = Invalid("no camera with a CameraFeed in the loaded scenes");
    return nullptr;
}

// Shows a new code or restages the one that already has this name. The name defaults to the text,
// so showing "A" twice changes one plane, while a second code reading "A" needs a "name" of its
// own.
Error ShowCode(const json& value) {
    const json& step = value["showCode"];
    if (!step.is_object() || !step.contains("text") || !step["text"].is_string())
        return Invalid("a showCode step is {\"showCode\": {\"text\": t, \"width\": metres, \"position\": [x, y, z], ...}}");
    const std::string text = step["text"].get<std::string>();
    const std::string name = step.value("name", text);
    SyntheticQrPlane* plane = FindCode(name);
    if (!plane)
        plane = Node::Create(name)->AddComponent<SyntheticQrPlane>();
    Node& node = plane->GetNode();
    plane->text = text;
    // A width left out keeps the plane's present one, whereas version, inverted and mirrored go
    // back to their defaults on each showCode.
    if (step.contains("width")) {
        std::optional<float> width = JsonDocument::Float(step["width"]);
        if (!width || *width <= 0)
            return Invalid("\"width\" is the printed width in metres, above 0");
        plane->width = *width;
    }
    // Three cases meet here: a missing key gives 0, an integer gives its value, and anything else
    // leaves the optional empty and is refused below.
    std::optional<std::int64_t> version = step.contains("version") ? JsonDocument::Integer(step["version"]) : 0;
    if (!version || *version < 0 || *version > 40)
        return Invalid("\"version\" is a QR symbol version from 1 to 40, or 0 for the smallest that fits");
    plane->version = static_cast<int>(*version);
    plane->inverted = step.value("inverted", false);
    plane->mirrored = step.value("mirrored", false);
    // Comes before facingCamera, which works out its direction from the position set here.
    if (Error error = ReadPose(step, node))
        return error;
    if (step.value("facingCamera", false)) {
        // The printed face looks along the node's −z: turn +z away from the camera.
        Error error;
        Node* camera = FeedCamera(step, error);
        if (!camera)
            return error;
        // With the camera at the origin and the code at (0, 0, 2), the forward direction is (0, 0,
        // 2), so the −z face looks back at the camera. Using the camera's up keeps the code
        // upright in the picture even when the camera is rolled. This replaces any rotation that
        // ReadPose set.
        node.SetRotation(Quaternion::LookRotation(node.GetPosition() - camera->GetPosition(), camera->Up()));
    }
    // Undoes an earlier hideCode, which switches off the node; the component is enabled as well in
    // case it was turned off by other means.
    node.SetActive(true);
    plane->SetEnabled(true);
    return {};
}

// Looks the code up by node name, so its text works only if it was shown without a "name" of its
// own. The node and its plane stay in the scene, merely inactive.
Error HideCode(const json& value) {
    const json& step = value["hideCode"];
    if (!step.is_string())
        return Invalid("a hideCode step is {\"hideCode\": name}, the code's name or text");
    SyntheticQrPlane* plane = FindCode(step.get<std::string>());
    if (!plane)
        return Invalid("no code \"" + step.get<std::string>() + "\" is shown");
    plane->GetNode().SetActive(false);
    return {};
}

// Takes the same pose keys as showCode, plus "camera" to choose a node other than the first
// feed's. Parts of the pose that aren't given stay as they are.
Error MoveCamera(const json& value) {
    const json& step = value["moveCamera"];
    if (!step.is_object())
        return Invalid("a moveCamera step is {\"moveCamera\": {\"position\": [x, y, z], \"euler\": [x, y, z]}}");
    Error error;
    Node* camera = FeedCamera(step, error);
    if (!camera)
        return error;
    return ReadPose(step, *camera);
}

}  // namespace

// The options of these steps lie inside the step's own value, not beside it, so the key lists are
// empty.
void RegisterSyntheticWorldSteps() {
    PlayScript::RegisterStep("showCode", ShowCode, {});
    PlayScript::RegisterStep("hideCode", HideCode, {});
    PlayScript::RegisterStep("moveCamera", MoveCamera, {});
}
