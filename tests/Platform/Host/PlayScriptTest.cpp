#include "Platform/Host/PlayScript.h"

#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Support/InlineScene.h"

#include "Support/PlayScripts.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kPanel = R"({"nodes": [
  {"name": "Panel", "children": [
    {"name": "User", "components": [{"type": "InputField",
        "onEndEdit": [{"target": "/Echo#Text", "call": "SetText", "dynamic": true}]}]},
    {"name": "Connect", "components": [{"type": "Button",
        "onClick": [{"target": "/Panel", "call": "SetActive", "arg": false}]}]},
    {"name": "Progress", "components": [{"type": "Slider", "maxValue": 2}]}]},
  {"name": "Echo", "components": [{"type": "Text"}]}]})";

class PlayScriptTest : public testing::Test {
protected:
    PlayScriptTest() : scenes(host) { EXPECT_FALSE(scenes.Load("panel.scene.json", kPanel)); }

    std::shared_ptr<PlayScript> Run(const std::string& text) { return RunPlayScript(host, text); }

    Host host;
    InlineScenes scenes;
    LogCapture log;
};

TEST_F(PlayScriptTest, TypesClicksSetsAndWaits) {
    auto script = Run(R"({"steps": [
        {"type": {"path": "/Panel/User", "text": "learner"}},
        {"expect": {"property": {"path": "/Echo#Text", "name": "text", "equals": "learner"}}},
        {"set": "/Panel/Progress#Slider", "field": "value", "value": 1.5},
        {"expect": {"field": {"path": "/Panel/Progress#Slider", "name": "value", "equals": 1.5}}},
        {"call": "/Panel/Progress", "op": "SetValue", "args": [5]},
        {"after": 0.5, "click": "/Panel/Connect"},
        {"expect": {"not": {"active": "/Panel"}}},
        {"log": "done"},
        {"waitUntil": {"log": "done"}, "timeout": 1}]})");
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_FLOAT_EQ(host.ActiveScene()->Find("Panel/Progress")->GetComponent<Slider>()->value, 2.0f) << "clamped";
    EXPECT_GE(Time::time(), 0.5f);
}

struct Failing {
    const char* what;
    const char* script;
    const char* message;
};

constexpr Failing kFailing[] = {
    {"expectation", R"([{"expect": {"active": "/Nowhere"}, "message": "the panel is there"}])",
     "step 1 (expect) of test.play.json: the panel is there (no node at \"/Nowhere\")"},
    {"time-out", R"([{"waitUntil": {"taskCompleted": "/Panel"}, "timeout": 0.2}])",
     "step 1 (waitUntil) of test.play.json: timed out after 0.2 s: \"/Panel\" has no property IsComplete"},
    {"unknown operation", R"([{"call": "/Panel/Connect#Button", "op": "Explode"}])",
     "the operation Explode couldn't be called on \"/Panel/Connect#Button\""},
    {"bad argument", R"([{"call": "/Panel/Progress#Slider", "op": "SetValue", "args": ["high"]}])",
     "the operation SetValue couldn't be called"},
    {"bad field value", R"([{"set": "/Panel/Progress#Slider", "field": "value", "value": "x"}])", "expected a number"},
};

TEST_F(PlayScriptTest, FailuresNameTheStepAndWhy) {
    for (const Failing& failing : kFailing) {
        SCOPED_TRACE(failing.what);
        auto script = Run(failing.script);
        ASSERT_TRUE(script);
        ASSERT_TRUE(script->Failure());
        EXPECT_NE(script->Failure()->find(failing.message), std::string::npos) << *script->Failure();
    }
}

TEST_F(PlayScriptTest, BadScriptsAreRefusedBeforeTheRun) {
    const std::pair<const char*, const char*> kBad[] = {
        {"[{\"jump\": 1}]", "the step has no known kind"},
        {"[{\"call\": \"/A\"}]", "a call step needs \"op\""},
        {"[{\"expect\": {\"shiny\": true}}]", "unknown condition \"shiny\""},
        {"[{\"wait\": 1, \"log\": \"x\"}]", "a step does one thing"},
        {"{\"step\": []}", "a play script is {\"steps\": [...]}"},
        {"[1", "not valid JSON"},
    };
    for (const auto& [text, message] : kBad) {
        SCOPED_TRACE(text);
        Result<std::shared_ptr<PlayScript>> script = PlayScript::Parse(text, "bad.play.json");
        ASSERT_FALSE(script);
        EXPECT_NE(script.error().ToString().find(message), std::string::npos) << script.error().ToString();
    }
}

}  // namespace
