/*
 * Runs the AR event hub in a scene built from inline JSON and checks what it passes on to its own
 * listeners. A code reaches the hub either through the synthetic camera feed, where the tracker
 * needs some frames to read it, or by invoking the tracker's registration event directly. The hub
 * compares the text with LastContent and relays a different one through QRCodeRead, which the
 * fixture collects in `read`. Switching to AR starts the listening and switching back ends it, so
 * a test has to switch or call StartQRDetection before it expects a relay.
 */
#include "App/AREventsHandler.h"
#include "App/AppTypes.h"

#include "Plinthar/QRCodeTracker.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Screen.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Plinthar::QRCodeTracker;

/// A plain-view camera and an inactive AR container holding the AR camera with its tracker,
/// and the hub; a code in front of the AR camera.
class AREventsHandlerTest : public testing::Test {
protected:
    // The types are registered before the load because the scene text names its components by
    // type. `host` is declared ahead of `scenes`, so it exists when `scenes` is built on it.
    AREventsHandlerTest() : scenes(host) {
        RegisterAppTypes();
        Screen::SetResolution(640, 360);
        Error error = scenes.Load("hub.scene.json", R"({"nodes": [
            {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": "AR", "active": false, "children": [
                {"name": "ARCamera", "components": [
                    {"type": "Camera", "nearClipPlane": 0.05},
                    {"type": "CameraFeed"},
                    {"type": "QRCodeTracker", "codeWidth": 0.1}]}]},
            {"name": "Hub", "components": [
                {"type": "AREventsHandler", "qRCodeTracker": "/AR/ARCamera", "m_ARContainer": "/AR"}]},
            {"name": "Code", "position": [0, 0, 0.4], "euler": [20, 10, 0],
             "components": [{"type": "SyntheticQrPlane", "text": "https://lms.test/login?qrlogin=1", "width": 0.1}]}
        ]})");
        EXPECT_FALSE(error) << error.ToString();
        hub = host.ActiveScene()->Find("Hub")->GetComponent<AREventsHandler>();
        tracker = host.ActiveScene()->Find("AR/ARCamera")->GetComponent<QRCodeTracker>();
        hub->QRCodeRead.AddListener(this, "read", [this](std::string content) { read.push_back(content); });
        host.Frame();  // the hub's first frame: it takes the main camera
    }
    // The resolution is static state that outlives the fixture, so it is set back to a large
    // screen for the tests that follow.
    ~AREventsHandlerTest() override { Screen::SetResolution(2400, 1080); }

    // Stands in for the tracker's reading of a code: no camera or frame is involved, so a test can
    // repeat a text at will. The node is null because the hub's relay is checked by text alone.
    void Registered(const std::string& content) { tracker->onCodeRegistered.Invoke(content, nullptr); }

    Host host;
    InlineScenes scenes;
    AREventsHandler* hub = nullptr;
    QRCodeTracker* tracker = nullptr;
    std::vector<std::string> read;
};

TEST_F(AREventsHandlerTest, SwitchingToARShowsTheContainerAndRelaysARegisteredCode) {
    EXPECT_EQ(AREventsHandler::Inst(), hub);
    ASSERT_TRUE(hub->m_mainCam);
    EXPECT_EQ(hub->m_mainCam->GetNode().GetName(), "MainCamera");

    hub->SwitchToAR(true);
    EXPECT_TRUE(host.ActiveScene()->Find("AR")->ActiveSelf());
    EXPECT_FALSE(host.ActiveScene()->Find("MainCamera")->ActiveSelf());
    ASSERT_TRUE(host.RunUntil([&] { return !read.empty(); }, 300));
    EXPECT_EQ(read, (std::vector<std::string>{"https://lms.test/login?qrlogin=1"}));
    EXPECT_EQ(hub->LastContent, "https://lms.test/login?qrlogin=1");

    hub->SwitchToAR(false);
    EXPECT_FALSE(host.ActiveScene()->Find("AR")->ActiveSelf());
    EXPECT_TRUE(host.ActiveScene()->Find("MainCamera")->ActiveSelf());
    // The fixture adds no listener of its own to the tracker, so zero means that the hub has let
    // go.
    EXPECT_EQ(tracker->onCodeRegistered.ListenerCount(), 0);
}

TEST_F(AREventsHandlerTest, ACodeIsRelayedOnlyWhenItDiffersFromTheLastOne) {
    // The AR view stays off here; the hub hears the direct calls all the same, because listening
    // does not depend on the container being shown.
    hub->StartQRDetection();
    hub->StartQRDetection();  // listening twice still relays once
    Registered("");  // equal to the initial LastContent
    Registered("A");
    Registered("A");
    hub->SwitchToAR(false);
    hub->SwitchToAR(true);
    Registered("A");  // LastContent is never cleared
    Registered("B");
    EXPECT_EQ(read, (std::vector<std::string>{"A", "B"}));

    // Without listeners LastContent still follows.
    hub->QRCodeRead.RemoveAllListeners();
    Registered("C");
    EXPECT_EQ(hub->LastContent, "C");
}

TEST_F(AREventsHandlerTest, AListenerMaySwitchTheARViewOffWhileItIsCalled) {
    hub->QRCodeRead.RemoveAllListeners();
    int calls = 0;
    // The listener runs inside two nested calls, the tracker's event and the hub's own. It takes
    // an entry out of each while they are still being invoked, so both events must bear removal
    // during a call.
    hub->QRCodeRead.AddListener(this, "login", [this, &calls](std::string) {
        ++calls;
        hub->QRCodeRead.RemoveListener(this, "login");
        hub->SwitchToAR(false);
    });
    hub->SwitchToAR(true);
    Registered("payload");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hub->LastContent, "payload");
    EXPECT_EQ(tracker->onCodeRegistered.ListenerCount(), 0);
    EXPECT_EQ(tracker->onCodeDetected.ListenerCount(), 0);
    EXPECT_EQ(tracker->onCodeLost.ListenerCount(), 0);
    // Nobody listens to the tracker any more, so a new text must not reach the hub.
    Registered("other");
    EXPECT_EQ(calls, 1);
}

TEST_F(AREventsHandlerTest, ASecondHubWorksButTheFirstStaysInst) {
    Node* node = Node::Create("SecondHub");
    AREventsHandler* second = node->AddComponent<AREventsHandler>();
    // A component added in code has no scene fields filled in, so the tracker is handed over by
    // hand before detection starts.
    second->qRCodeTracker = tracker;
    std::vector<std::string> secondRead;
    second->QRCodeRead.AddListener(this, "second", [&](std::string content) { secondRead.push_back(content); });
    second->StartQRDetection();
    Registered("X");
    EXPECT_EQ(AREventsHandler::Inst(), hub);
    EXPECT_EQ(secondRead, (std::vector<std::string>{"X"}));
    EXPECT_TRUE(read.empty()) << "the first hub is not listening";
}

}  // namespace
