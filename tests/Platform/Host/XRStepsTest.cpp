/*
 * Plays XR steps on a small bench scene and checks the interactables, the socket and the camera
 * afterwards. Each test runs one or more short scripts on the same host, so what one script leaves
 * behind, such as an object held in the hand, is there for the next. Run also checks that the
 * script didn't fail, which leaves the tests to look at the results.
 */
#include "Platform/Host/XRSteps.h"

#include "Platform/Core/Find.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/XR/ARPlane.h"
#include "Platform/XR/TeleportationProvider.h"
#include "Platform/XR/XRGrabInteractable.h"
#include "Platform/XR/XRSimpleInteractable.h"
#include "Platform/XR/XRSocketInteractor.h"
#include "Support/InlineScene.h"

#include "Support/PlayScripts.h"

#include <gtest/gtest.h>

namespace {

// The pump has no gravity, so it stays where a step puts it and its position can be compared
// exactly. The camera is directly above the rig's origin, so turning the rig doesn't shift it
// sideways.
constexpr const char* kBench = R"({"nodes": [
  {"name": "Rig", "children": [
    {"name": "Camera", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]},
    {"name": "Locomotion", "components": [{"type": "TeleportationProvider"}]}]},
  {"name": "Socket", "position": [1, 1, 0], "components": [{"type": "XRSocketInteractor"}]},
  {"name": "Pump", "position": [0, 1, 1], "components": [
    {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "Rigidbody", "useGravity": false},
    {"type": "XRGrabInteractable"}]},
  {"name": "Valve", "components": [{"type": "BoxCollider"}, {"type": "XRSimpleInteractable"}]}]})";

class XRStepsTest : public testing::Test {
protected:
    XRStepsTest() : scenes(host) { EXPECT_FALSE(scenes.Load("bench.scene.json", kBench)); }

    // A failed script is reported here but still returned, so a caller's ASSERT_TRUE stops the
    // test only when there is no script at all.
    std::shared_ptr<PlayScript> Run(const std::string& text) {
        std::shared_ptr<PlayScript> script = RunPlayScript(host, text);
        if (script) {
            EXPECT_FALSE(script->Failure()) << *script->Failure();
        }
        return script;
    }

    // The path must exist in the active scene, because the node found is dereferenced unchecked.
    // Unlike the paths in scripts, it has no leading slash.
    template <typename T>
    T* At(const char* path) {
        return host.ActiveScene()->Find(path)->GetComponent<T>();
    }

    Host host;
    InlineScenes scenes;
    LogCapture log;
};

TEST_F(XRStepsTest, GrabCarriesAnObjectIntoASocketAndReleaseLetsItGo) {
    auto* socket = At<XRSocketInteractor>("Socket");
    auto* pump = At<XRGrabInteractable>("Pump");
    // With "into", the socket takes the pump over and moves it to its own position, (1, 1, 0).
    ASSERT_TRUE(Run(R"({"steps": [{"grab": "/Pump", "into": "/Socket", "frames": 5}]})"));
    EXPECT_EQ(socket->firstInteractableSelected(), pump);
    EXPECT_EQ(pump->GetNode().GetPosition(), Vector3(1, 1, 0));

    // The pump starts in the socket, so the hand has to take it out first. The wait lets frames
    // pass after it is let go, so a socket that took it back would be noticed.
    ASSERT_TRUE(Run(R"({"steps": [{"grab": "/Pump", "to": [3, 1, 0]}, {"wait": 0.1}]})"));
    EXPECT_FALSE(socket->hasSelection());
    EXPECT_FALSE(pump->isSelected()) << "let go at the position";
    EXPECT_EQ(pump->GetNode().GetPosition(), Vector3(3, 1, 0));

    // Without a destination the object stays in the hand when the script ends, until a release
    // step in a later script.
    ASSERT_TRUE(Run(R"({"steps": [{"grab": "/Pump"}]})"));
    EXPECT_TRUE(pump->isSelected()) << "held by the hand";
    // Being held makes the body kinematic, so physics doesn't pull it out of the hand.
    EXPECT_TRUE(pump->GetComponent<Rigidbody>()->isKinematic);
    ASSERT_TRUE(Run(R"({"steps": [{"release": true}]})"));
    EXPECT_FALSE(pump->isSelected());
}

TEST_F(XRStepsTest, SelectAndActivateRaiseTheInteractablesEvents) {
    auto* valve = At<XRSimpleInteractable>("Valve");
    int selected = 0, activated = 0;
    valve->selectEntered.AddListener(this, "s", [&](SelectEnterEventArgs) { ++selected; });
    valve->activated.AddListener(this, "a", [&](ActivateEventArgs) { ++activated; });
    ASSERT_TRUE(Run(R"({"steps": [{"select": "/Valve"}, {"activate": "/Valve"}]})"));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(activated, 1);
    valve->SetEnabled(false);
    // These steps don't fail on a disabled interactable. They raise no event, which leaves the
    // total at 2, and log why.
    ASSERT_TRUE(Run(R"({"steps": [{"select": "/Valve"}, {"activate": "/Valve"}]})"));
    EXPECT_EQ(selected + activated, 2) << "a disabled interactable does nothing";
    EXPECT_TRUE(log.Contains("can't be activated now"));
}

TEST_F(XRStepsTest, TeleportWaitsForTheProviderAndAddPlaneAddsATrackable) {
    ASSERT_TRUE(Run(R"({"steps": [{"teleport": [5, 0, 5], "euler": [0, 180, 0]},
                                  {"addPlane": {"name": "Floor", "position": [0, 0, 0], "size": [3, 3]}}]})"));
    Node* camera = host.ActiveScene()->Find("Rig/Camera");
    // The teleport has been carried out by the time the script ends, so no extra frames are run
    // here.
    EXPECT_NEAR(camera->GetPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(camera->GetPosition().z, 5.0f, 1e-4f);
    // A turn of 180 degrees about y changes the view from +z to −z.
    EXPECT_NEAR(camera->Forward().z, -1.0f, 1e-4f);
    ARPlane* plane = FindObjectOfType<ARPlane>();
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->size, Vector2(3, 3));
}

}  // namespace
