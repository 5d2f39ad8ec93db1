#pragma once

#include "App/AppTypes.h"
#include "Support/InlineScene.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Rendering/Screen.h"

#include <gtest/gtest.h>

#include <string>

namespace WidgetTesting {

/// A RectTransform component of a scene: x, y of the bottom-left corner in its parent, size.
inline std::string RectJson(float x, float y, float width, float height) {
    auto n = [](float v) { return std::to_string(v); };
    return R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
           n(x) + ", " + n(y) + R"(], "sizeDelta": [)" + n(width) + ", " + n(height) + "]}";
}

/// A host on an 800 x 600 screen with the application's types, scenes written inline (an event
/// system is added to each), and play-script steps run through the UI as a learner's finger.
class WidgetFixture : public testing::Test {
protected:
    WidgetFixture() {
        RegisterAppTypes();
        Screen::SetResolution(800, 600);
    }
    ~WidgetFixture() override { Screen::SetResolution(2400, 1080); }

    /// Loads a scene of these root nodes (JSON, comma-separated) and runs its first frame.
    void Load(const std::string& nodes) {
        const std::string text = R"({"name": "Test", "nodes": [{"name": "EventSystem", "components": [{"type": "EventSystem"}]}, )" +
                                 nodes + "]}";
        Error error = scenes.Load("test.scene.json", text);
        ASSERT_FALSE(error) << error.ToString();
        host.Frame();
    }

    /// Runs play-script steps (a JSON list) to their end; the run must not fail.
    void Play(const std::string& steps) {
        Result<std::shared_ptr<PlayScript>> script = PlayScript::Parse(R"({"steps": )" + steps + "}", "test.play.json");
        ASSERT_TRUE(script) << script.error().ToString();
        (*script)->Attach(host);
        host.RunUntil([&] { return (*script)->IsFinished(); }, 1200);
        (*script)->Detach();
        ASSERT_TRUE((*script)->IsFinished());
        ASSERT_FALSE((*script)->Failure()) << *(*script)->Failure();
        host.Frame();
    }

    template <typename T>
    T* Get(const std::string& path) {
        Node* node = PlayScript::FindNode(path);
        EXPECT_TRUE(node) << path;
        T* found = node ? node->GetComponent<T>() : nullptr;
        EXPECT_TRUE(found) << path;
        return found;
    }

    Host host;
    InlineScenes scenes{host};
    LogCapture log;
};

}  // namespace WidgetTesting
