#pragma once

#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Screen.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>

namespace AppTesting {

/// A host with the application's types, a main camera at the origin looking along +z and a scene
/// loaded from inline root nodes; touches are fed through the host's input devices.
class TouchFixture : public testing::Test {
protected:
    TouchFixture() : scenes(host) {
        RegisterAppTypes();
        Screen::SetResolution(800, 600);
    }
    ~TouchFixture() override { Screen::SetResolution(2400, 1080); }

    void Load(const std::string& nodes, const std::string& extra = "") {
        Error error = scenes.Load("touch.scene.json", "{" + extra + "\"nodes\": [" +
                                                          R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},)" +
                                                          nodes + "]}");
        ASSERT_FALSE(error) << error.ToString();
    }
    Node* Find(const std::string& path) { return host.ActiveScene()->Find(path); }
    template <typename T>
    T* At(const std::string& path) {
        Node* node = Find(path);
        EXPECT_TRUE(node) << path;
        return node ? node->GetComponent<T>() : nullptr;
    }
    /// The screen point where the main camera sees the node.
    Vector2 ScreenPointOf(const Node& node) {
        Vector3 point = Camera::main()->WorldToScreenPoint(node.GetPosition());
        return {point.x, point.y};
    }
    /// One frame with a finger in the given phase at the point.
    void TouchFrame(Vector2 point, TouchPhase phase, int finger = 0) {
        host.Inputs().FeedTouch(finger, point, phase);
        host.Frame();
    }
    /// A tap: the finger goes down in one frame and is lifted in the next.
    void Tap(const Node& node) {
        const Vector2 point = ScreenPointOf(node);
        TouchFrame(point, TouchPhase::Began);
        TouchFrame(point, TouchPhase::Ended);
    }

    LogCapture log;
    Host host;
    InlineScenes scenes;
};

}  // namespace AppTesting
