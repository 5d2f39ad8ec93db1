/*
 * Runs small JSON play scripts against a panel scene held in memory and checks what they change,
 * what they log and how they fail. Two paths are exercised. Scripts given to RunPlayScript are
 * parsed and then played frame by frame on the fixture's host, and their outcome is read from
 * Failure(). Scripts given straight to PlayScript::Parse must be refused with an error before a
 * step is played. Tests that change application settings put them back right after the run,
 * because settings outlive the fixture.
 */
#include "Platform/Host/PlayScript.h"

#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Services/Application.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Support/InlineScene.h"

#include "Support/PlayScripts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Ending an edit of User passes the typed text on to Echo, so a typing step can be checked through
// Echo's text. Echo stands outside Panel and stays active when Connect hides the panel. Progress
// ends at 2, so that a larger value shows clamping.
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
    // Load returns an error that tests as true on failure, hence EXPECT_FALSE. The body runs after
    // all members are built, so the log capture is already there while the scene loads.
    PlayScriptTest() : scenes(host) { EXPECT_FALSE(scenes.Load("panel.scene.json", kPanel)); }

    std::shared_ptr<PlayScript> Run(const std::string& text) { return RunPlayScript(host, text); }

    // Declared before the scenes, which take it in their constructor and are destroyed before it.
    Host host;
    InlineScenes scenes;
    LogCapture log;
};

TEST_F(PlayScriptTest, TypesClicksSetsAndWaits) {
    // The steps share one scene and build on each other: each expectation reads what the step
    // before it did, and the click comes last because it hides the panel that the earlier steps
    // use.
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
    // The streamed message is evaluated only when the expectation fails, so an empty failure is
    // not dereferenced here.
    EXPECT_FALSE(script->Failure()) << *script->Failure();
    // SetValue was given 5 and maxValue is 2, so 2 is kept. The slider is still found by path
    // although its panel is now inactive.
    EXPECT_FLOAT_EQ(host.ActiveScene()->Find("Panel/Progress")->GetComponent<Slider>()->value, 2.0f) << "clamped";
    // The click waited for its "after" of 0.5 s, so at least that much host time has passed.
    EXPECT_GE(Time::time(), 0.5f);
}

// One script that parses but fails while it runs.
struct Failing {
    const char* what;
    const char* script;
    // A part of the failure text, searched for as a substring, so a case may give just the piece
    // that matters to it.
    const char* message;
};

// These scripts are bare lists of steps, which are accepted as well as the {"steps": [...]} form.
// Steps are counted from 1 in the messages. A time-out also tells why its condition still didn't
// hold: after 0.2 s the panel still has no IsComplete property.
constexpr Failing kFailing[] = {
    {"expectation", R"([{"expect": {"active": "/Nowhere"}, "message": "the panel is there"}])",
     "step 1 (expect) of test.play.json: the panel is there (no node at \"/Nowhere\")"},
    {"time-out", R"([{"waitUntil": {"taskCompleted": "/Panel"}, "timeout": 0.2}])",
     "step 1 (waitUntil) of test.play.json: timed out after 0.2 s: \"/Panel\" has no property IsComplete"},
    {"unknown operation", R"([{"call": "/Panel/Connect#Button", "op": "Explode"}])",
     "step 1 (call) of test.play.json: \"/Panel/Connect#Button\" has no operation \"Explode\"; its operations: Click() of Button"},
    {"operation without its argument", R"([{"call": "/Panel/Progress#Slider", "op": "SetValue"}])",
     "\"SetValue\" of \"/Panel/Progress#Slider\" takes 1 argument, not 0; its operations: "},
    {"bad argument", R"([{"call": "/Panel/Progress#Slider", "op": "SetValue", "args": ["high"]}])",
     "the operation SetValue couldn't be called"},
    {"bad field value", R"([{"set": "/Panel/Progress#Slider", "field": "value", "value": "x"}])", "expected a number"},
};

TEST_F(PlayScriptTest, FailuresNameTheStepAndWhy) {
    // All cases run on the same host and scene, so a case that changed the panel would affect
    // those after it.
    for (const Failing& failing : kFailing) {
        SCOPED_TRACE(failing.what);
        auto script = Run(failing.script);
        ASSERT_TRUE(script);
        // Fatal, because the next line dereferences the failure.
        ASSERT_TRUE(script->Failure());
        EXPECT_NE(script->Failure()->find(failing.message), std::string::npos) << *script->Failure();
    }
}

TEST_F(PlayScriptTest, BadScriptsAreRefusedBeforeTheRun) {
    // Each script is paired with a piece of the expected error. The last case shows both ways of
    // counting: the JSON pointer /steps/1 starts at zero, while "step 2" starts at one.
    const std::pair<const char*, const char*> kBad[] = {
        {"[{\"jump\": 1}]", "the step has no known kind"},
        {"[{\"call\": \"/A\"}]", "a call step needs \"op\""},
        {"[{\"expect\": {\"shiny\": true}}]", "unknown condition \"shiny\""},
        {"[{\"wait\": 1, \"log\": \"x\"}]", "a step does one thing"},
        {"{\"step\": []}", "a play script is {\"steps\": [...]}"},
        {"[1", "not valid JSON"},
        // Options a step doesn't take are refused, naming the nearest it does.
        {R"([{"waitUntil": {"log": "x"}, "timout": 2}])", "a waitUntil step has no option \"timout\" (did you mean \"timeout\"?)"},
        {R"([{"log": "x", "afer": 2}])", "a log step has no option \"afer\" (did you mean \"after\"?); it takes after"},
        {R"([{"touch": [1, 2], "fingr": 1}])", "a touch step has no option \"fingr\" (did you mean \"finger\"?)"},
        {R"([{"expect": {"log": "x"}, "mesage": "m"}])", "has no option \"mesage\" (did you mean \"message\"?)"},
        {R"([{"click": "/A", "colour": 1}])", "a click step has no option \"colour\"; it takes after"},
        {R"([{"log": "a"}, {"log": "b", "x": 1}])", "bad.play.json at /steps/1 (step 2)"},
    };
    for (const auto& [text, message] : kBad) {
        SCOPED_TRACE(text);
        // Parse is called without the host, so the refusal can't depend on the scene or on a step
        // having run.
        Result<std::shared_ptr<PlayScript>> script = PlayScript::Parse(text, "bad.play.json");
        ASSERT_FALSE(script);
        EXPECT_NE(script.error().ToString().find(message), std::string::npos) << script.error().ToString();
    }
}

// Builds a script with one expectation whose log condition sits inside the given number of "not"
// conditions. NestedNot(1) gives [{"expect": {"not": {"log": "x"}}}]. An even depth asks for a
// line with "x", an odd depth for none. The depth must not be negative, since it is cast to an
// unsigned count below.
std::string NestedNot(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"not\": ";
    text += "{\"log\": \"x\"}";
    // One closing brace for each "not" opened in the loop; the innermost condition closes its own.
    text += std::string(static_cast<std::size_t>(depth), '}');
    return "[{\"expect\": " + text + "}]";
}

TEST_F(PlayScriptTest, NumbersAndValuesOutOfRangeAreRefusedBeforeTheRun) {
    // The first column holds strings rather than pointers because NestedNot returns a temporary.
    // The numbers fail at different stages: 1e400 is too large for a double and stops the JSON
    // parser, while 1e300 parses and is then out of range. For scene indices, 18446744073709551616
    // is 2^64 and 4294967296 is 2^32, which would become 0 if it were cut to 32 bits.
    const std::pair<std::string, const char*> kBad[] = {
        {R"([{"wait": 1e400}])", "number overflow parsing '1e400'"},
        {R"([{"wait": -1}])", "\"wait\" is a number of seconds from 0 to 31536000"},
        {R"([{"wait": 1e300}])", "\"wait\" is a number of seconds from 0"},
        {R"([{"after": -0.5, "log": "x"}])", "\"after\" is a number of seconds"},
        {R"([{"waitUntil": {"log": "x"}, "timeout": "soon"}])", "\"timeout\" is a number of seconds"},
        {R"([{"loadScene": 18446744073709551616}])", "\"loadScene\" takes a scene's name or its index"},
        {R"([{"loadScene": 4294967296}])", "\"loadScene\" takes a scene's name or its index"},
        {R"([{"loadScene": -1}])", "\"loadScene\" takes a scene's name or its index"},
        {R"([{"loadScene": 1.5}])", "\"loadScene\" takes a scene's name or its index"},
        {R"([{"call": 5, "op": "Click"}])", "\"call\" takes a text"},
        {R"([{"set": "/Panel", "field": 7, "value": 1}])", "\"field\" takes a text"},
        {R"([{"expect": {"log": "x"}, "message": 5}])", "\"message\" takes a text"},
        {R"([{"call": "/Panel", "op": "SetActive", "args": true}])", "\"args\" is a list"},
        {R"([{"type": {"path": "/Panel/User", "text": 5}}])", "a type step is"},
        {R"([{"expect": {"property": {"path": 3, "name": "text"}}}])", "\"property\" takes {\"path\": text"},
        {R"([{"expect": {"logCount": {"text": "x", "atLeast": 1e10}}}])", "\"atLeast\" is a count from 0"},
        {R"([{"expect": {"logCount": {"text": "x", "atLeast": -1}}}])", "\"atLeast\" is a count from 0"},
        {R"([{"expect": {"taskRunning": 1}}])", "\"taskRunning\" takes a text"},
        {NestedNot(100000), "nest deeper than 256 levels"},
    };
    for (const auto& [text, message] : kBad) {
        // Cut short because the nested script takes nine characters a level, about 900,000 in all.
        SCOPED_TRACE(text.substr(0, 80));
        Result<std::shared_ptr<PlayScript>> script = PlayScript::Parse(text, "bad.play.json");
        ASSERT_FALSE(script);
        EXPECT_NE(script.error().ToString().find(message), std::string::npos) << script.error().ToString();
        // The error names the script even when the JSON parser itself gave up.
        EXPECT_NE(script.error().ToString().find("bad.play.json"), std::string::npos);
    }
}

TEST_F(PlayScriptTest, DeepValuesAndConditionsRunAndSettingsAreFilledInAtEveryLevel) {
    Application::SetSetting("test.greeting", "bonjour");
    std::string deep = "\"${test.greeting}\"";
    // Wraps the text in 200 lists, so the setting has to be filled in at the bottom of the
    // nesting.
    for (int i = 0; i < 200; ++i)
        deep = "[" + deep + "]";
    // The first 12 characters of NestedNot's result are the opening [{"expect": , which is written
    // here already; what remains also closes the step and the list. 201 levels stay below the
    // limit of 256, and being odd they make the expectation hold as long as no line contains "x".
    auto script = Run("[{\"log\": " + deep + "}, {\"expect\": " + NestedNot(201).substr(12, std::string::npos));
    // Reset before the assertions, since a fatal one would leave the test with the setting still
    // in place.
    Application::SetSetting("test.greeting", "");
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_TRUE(log.Contains("[[[\"bonjour\"]]]")) << "filled in 200 levels down";
    EXPECT_FALSE(log.Contains("${test.greeting}"));
}

TEST_F(PlayScriptTest, AStepKindOfAnotherLibraryThatMisreadsItsValuesFailsTheRun) {
    // The kind must be registered before the script is parsed, as an unknown kind is refused
    // there. The handler's exception has to come back as a failure of the step instead of leaving
    // the run.
    PlayScript::RegisterStep("misread", [](const nlohmann::json& step) {
        (void)step["misread"].get<std::string>();  // a number here: nlohmann throws
        return Error{};
    });
    auto script = Run(R"([{"misread": 5}])");
    ASSERT_TRUE(script);
    ASSERT_TRUE(script->Failure());
    EXPECT_NE(script->Failure()->find("a value of the step has the wrong type"), std::string::npos) << *script->Failure();
}

TEST_F(PlayScriptTest, LogConditionsCountTheLinesAsTheyArriveNestedOrNamingSettings) {
    std::string steps;
    // Each piece ends with a comma, so the steps written after the loop follow on directly.
    for (int i = 0; i < 20000; ++i)
        steps += R"({"log": "tick"}, )";
    // Set before the run because the last condition names it: "code is ${test.code}" becomes "code
    // is 4711", which is part of the line logged.
    Application::SetSetting("test.code", "4711");
    // Having at least 20000 lines but not 20001 pins the count to exactly 20000, so no line is
    // missed or counted twice. The frame limit is raised to 30000 to leave room for more than
    // 20000 steps.
    auto script = RunPlayScript(host, R"({"steps": [)" + steps + R"(
        {"log": "the code is 4711"},
        {"waitUntil": {"logCount": {"text": "tick", "atLeast": 20000}}, "timeout": 1},
        {"expect": {"all": [{"not": {"logCount": {"text": "tick", "atLeast": 20001}}}, {"log": "code is ${test.code}"}]}}]})",
                                 30000);
    Application::SetSetting("test.code", "");
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->Failure()) << *script->Failure();
}

}  // namespace
