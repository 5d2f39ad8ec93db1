/*
 * Plays the part of a user's hand in XR scenes: it takes hold of, carries, activates and releases
 * interactables, requests teleports and adds planes. Selections go through the interaction
 * managers, so their refusals count; a refusal is logged as a warning and the script goes on,
 * while a wrong path or value is returned as an Error. The steps share one hand, looked up anew at
 * each use, so what "select" took is still held when a later "release" runs. "grab" and "teleport"
 * last several frames and read their phase from progress.frame.
 */
#include "Platform/Host/XRSteps.h"

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Host/InputSteps.h"
#include "Platform/Log/Debug.h"
#include "Platform/XR/ARPlane.h"
#include "Platform/XR/TeleportationProvider.h"
#include "Platform/XR/XRBaseInteractable.h"
#include "Platform/XR/XRDirectInteractor.h"
#include "Platform/XR/XRInteractionManager.h"
#include "Platform/XR/XRSocketInteractor.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using nlohmann::json;

namespace {

Error Invalid(std::string message) { return Error{ErrorCode::InvalidInput, std::move(message), {}}; }

// Takes exactly three numbers; any other shape gives nothing, which TeleportStep uses to tell a
// position from a path.
std::optional<Vector3> ReadVector(const json& value) {
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() || !value[2].is_number())
        return std::nullopt;
    return Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
}

// Sets `error` exactly when it returns null. A missing node and a node without the component give
// the same message; a path that isn't a string gives another.
template <typename T>
T* ComponentAt(const json& path, Error& error, const char* what) {
    Node* node = path.is_string() ? PlayScript::FindNode(path.get<std::string>()) : nullptr;
    T* component = node ? node->GetComponent<T>() : nullptr;
    if (!component)
        error = Invalid(path.is_string() ? "no " + std::string(what) + " at \"" + path.get<std::string>() + "\""
                                         : std::string(what) + " is named by its node's path");
    return component;
}

/// The scene's first hand, or a new one.
XRDirectInteractor& Hand() {
    if (XRDirectInteractor* hand = FindObjectOfType<XRDirectInteractor>())
        return *hand;
    return *Node::Create("XR Hand")->AddComponent<XRDirectInteractor>();
}

// Goes through a copy of the list, because each SelectExit changes what the hand holds.
void ReleaseAll(XRDirectInteractor& hand) {
    std::vector<Ref<XRBaseInteractable>> held = hand.interactablesSelected();
    for (const Ref<XRBaseInteractable>& interactable : held)
        if (interactable && hand.Manager())
            hand.Manager()->SelectExit(hand, *interactable);
}

/// The hand takes hold of the interactable where it is; false (logged) when it can't.
bool TakeHold(XRBaseInteractable& interactable) {
    // The hand lets go of everything first, so it holds at most this one interactable afterwards.
    // It then moves to the interactable's pose, so that the hold begins where the object already
    // is.
    XRDirectInteractor& hand = Hand();
    ReleaseAll(hand);
    hand.GetNode().SetPositionAndRotation(interactable.GetNode().GetPosition(), interactable.GetNode().GetRotation());
    XRInteractionManager* manager = interactable.Manager();
    if (!manager || !hand.Manager() || !manager->SelectEnter(hand, interactable)) {
        Debug::LogWarning("\"" + interactable.GetNode().GetName() + "\" can't be selected now");
        return false;
    }
    return true;
}

Error SelectStep(const json& step) {
    Error error;
    auto* interactable = ComponentAt<XRBaseInteractable>(step["select"], error, "interactable");
    if (!interactable)
        return error;
    // The result is ignored on purpose: a refusal has been logged and doesn't fail the step.
    TakeHold(*interactable);
    return {};
}

Error ActivateStep(const json& step) {
    Error error;
    auto* interactable = ComponentAt<XRBaseInteractable>(step["activate"], error, "interactable");
    if (!interactable)
        return error;
    // The hand is neither moved nor made to take hold first; whether the activation counts is up
    // to the manager.
    XRInteractionManager* manager = interactable->Manager();
    if (!manager || !manager->Activate(Hand(), *interactable))
        Debug::LogWarning("\"" + interactable->GetNode().GetName() + "\" can't be activated now");
    return {};
}

/// Takes hold of an interactable, carries it over `frames` frames to a socket's attach point
/// ("into") or a position ("to"), and lets go there: the socket takes it, or physics does.
Error GrabStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    // Runs once per frame and looks everything up again each time, since nothing but the frame
    // number is carried over. Frame 0 takes hold, frames 1 to `frames` move the hand, and the one
    // after lets go: with 10 frames that makes 12 calls.
    Error error;
    auto* interactable = ComponentAt<XRBaseInteractable>(step["grab"], error, "interactable");
    if (!interactable)
        return error;
    XRSocketInteractor* socket = nullptr;
    std::optional<Vector3> to;
    // The assignment inside the condition is intended: `socket` is set here and null means that
    // the lookup failed. When "to" is given too, both must be valid, but the socket is the target.
    if (step.contains("into") && !(socket = ComponentAt<XRSocketInteractor>(step["into"], error, "socket")))
        return error;
    if (step.contains("to") && !(to = ReadVector(step["to"])))
        return Invalid("\"to\" is [x, y, z] in metres");
    // Checked before "frames" is read, so that a count beyond the limits is refused before the
    // hand takes hold.
    if (Error refused = StepLimits::FromSettings().CheckFrames(step))
        return refused;
    const int frames = step.value("frames", 10);
    XRDirectInteractor& hand = Hand();
    if (progress.frame == 0) {
        // Without a destination the step ends with the object still in the hand, to be let go by a
        // later "release".
        if (!TakeHold(*interactable) || (!socket && !to))
            done = true;
        return {};
    }
    // Something else may have selected the object, or it was dropped. The step then ends without
    // an error and leaves the object alone.
    if (interactable->firstInteractorSelecting() != &hand) {
        done = true;  // taken away meanwhile
        return {};
    }
    // Read anew each frame, so a socket that moves is followed.
    const Vector3 target = socket ? socket->GetAttachTransform().GetPosition() : *to;
    Node& handNode = hand.GetNode();
    if (progress.frame <= frames) {
        // Each frame covers an equal share of what remains. For 9 units in 3 frames, `left` is 3,
        // 2 and 1, and each move is 3 units. The last division is by 1, so the hand arrives at the
        // target even if that has moved meanwhile.
        const int left = frames - progress.frame + 1;
        handNode.SetPosition(handNode.GetPosition() + (target - handNode.GetPosition()) / static_cast<float>(left));
        return {};
    }
    // The hand lets go before the socket is asked, so that the two don't hold the object at once.
    // Without a socket nothing more is done.
    ReleaseAll(hand);
    if (socket && socket->Manager() && !socket->Manager()->SelectEnter(*socket, *interactable))
        Debug::LogWarning("the socket \"" + socket->GetNode().GetName() + "\" doesn't take \"" +
                          interactable->GetNode().GetName() + "\"");
    done = true;
    return {};
}

// Needs no value. With no hand in the scene, Hand creates one that holds nothing, and the step
// still succeeds.
Error ReleaseStep(const json&) {
    ReleaseAll(Hand());
    return {};
}

/// Queues a teleport on the scene's first provider and waits until it is carried out.
Error TeleportStep(const json& step, const PlayScript::Progress& progress, bool& done) {
    TeleportationProvider* provider = FindObjectOfType<TeleportationProvider>();
    if (!provider)
        return Invalid("no teleportation provider in the loaded scenes");
    // Later frames only wait. The whole queue must be empty, so requests from elsewhere hold the
    // step up too, and it fails if some remain once progress.elapsed is above 1.0.
    if (progress.frame > 0) {
        done = provider->PendingCount() == 0;
        if (!done && progress.elapsed > 1.0)
            return Invalid("the teleportation provider didn't carry the request out");
        return {};
    }
    TeleportRequest request;
    const json& where = step["teleport"];
    // An array sets just the position and leaves the request's rotation at its default; a node's
    // path gives both.
    if (std::optional<Vector3> position = ReadVector(where)) {
        request.destinationPosition = *position;
    } else if (Node* node = where.is_string() ? PlayScript::FindNode(where.get<std::string>()) : nullptr) {
        request.destinationPosition = node->GetPosition();
        request.destinationRotation = node->GetRotation();
    } else {
        return Invalid("\"teleport\" is [x, y, z] in metres or a node's path");
    }
    // Comes after the node's rotation was copied, so "euler" replaces it.
    if (step.contains("euler")) {
        std::optional<Vector3> euler = ReadVector(step["euler"]);
        if (!euler)
            return Invalid("\"euler\" is [x, y, z] in degrees");
        request.destinationRotation = Quaternion::Euler(*euler);
    }
    if (!provider->QueueTeleportRequest(request))
        return Invalid("the teleportation provider is disabled");
    // `done` isn't set here, which keeps the step running so that the next frame can look at the
    // queue.
    return {};
}

// Adds a new node at each call, even when the name is already in use, so repeating the step gives
// several planes.
Error AddPlaneStep(const json& value) {
    const json& step = value["addPlane"];
    if (!step.is_object())
        return Invalid("an addPlane step is {\"addPlane\": {\"position\": [x, y, z], \"size\": [x, z], \"euler\": [x, y, z]}}");
    Node* node = Node::Create(step.value("name", std::string("AR Plane")));
    if (step.contains("position")) {
        std::optional<Vector3> position = ReadVector(step["position"]);
        if (!position)
            return Invalid("\"position\" is [x, y, z] in metres");
        node->SetPosition(*position);
    }
    if (step.contains("euler")) {
        std::optional<Vector3> euler = ReadVector(step["euler"]);
        if (!euler)
            return Invalid("\"euler\" is [x, y, z] in degrees");
        node->SetRotation(Quaternion::Euler(*euler));
    }
    // The pose is already set when the component is added. A "size" left out keeps ARPlane's own
    // default.
    auto* plane = node->AddComponent<ARPlane>();
    if (step.contains("size")) {
        const json& size = step["size"];
        if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number())
            return Invalid("\"size\" is [x, z] in metres");
        plane->size = {size[0].get<float>(), size[1].get<float>()};
    }
    return {};
}

}  // namespace

// Lasting steps receive the frame progress and a `done` flag. Their lists name the keys read
// beside the step's own key; addPlane reads its options from inside its value and so lists none.
void RegisterXRSteps() {
    PlayScript::RegisterStep("select", SelectStep, {});
    PlayScript::RegisterStep("activate", ActivateStep, {});
    PlayScript::RegisterLastingStep("grab", GrabStep, {"into", "to", "frames"});
    PlayScript::RegisterStep("release", ReleaseStep, {});
    PlayScript::RegisterLastingStep("teleport", TeleportStep, {"euler"});
    PlayScript::RegisterStep("addPlane", AddPlaneStep, {});
}
