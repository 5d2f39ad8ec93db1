/*
 * Checks the format of the loggers' lines, their switches and the components that work with them.
 * The loggers are static and keep their switches from one test to the next, so the fixture sets
 * the switches and a fixed clock before each test and restores them after it. What was written is
 * read back from a LogCapture.
 */
#include "Vontra/Logging/ALogger.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Services/LocalClock.h"
#include "Vontra/Logging/ALoggerInspector.h"
#include "Vontra/Logging/ALoggerToggler.h"

#include <gtest/gtest.h>

namespace {

class ALoggerTest : public testing::Test {
protected:
    void SetUp() override {
        LocalClock::SetSource([] { return TimeOfDay{9, 5, 3, 7}; });
        ALogger::SetLogger(ALogger::LogCategory::All, true);
        // Utils and Editor are started by name, because the category All doesn't reach them when
        // it switches loggers off, as a test below expects.
        ALogger::Utils.Start();
        ALogger::Editor.Start();
    }
    void TearDown() override {
        LocalClock::SetSource({});
        SetUp();
        // SetUp is reused to switch the loggers on again, but it also installs the fixed clock, so
        // the source has to be cleared once more after it.
        LocalClock::SetSource({});
    }
    LogCapture log;
};

TEST_F(ALoggerTest, LineFormatsWithAndWithoutTimeStamp) {
    ALogger::Utils.Log("hello", nullptr, true);
    ALogger::Task.Log("plain");
    ALogger::Menu.LogWarning("careful", nullptr, true);
    ALogger::Scenario.LogError("broken", nullptr, false);
    // The last field of the time is padded to four digits and the others to two, so 14, 3, 7, 123
    // becomes 14:03:07.0123.
    LocalClock::SetSource([] { return TimeOfDay{14, 3, 7, 123}; });
    ALogger::Scenario.Log("Init scenario : Main at 0", nullptr, true);
    std::vector<LogCapture::Line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].message, "[09:05:03.0007] Utils: hello");
    EXPECT_EQ(lines[1].message, "Task: plain");
    EXPECT_EQ(lines[2].message, "[WARN] [09:05:03.0007] Menu: careful");
    EXPECT_EQ(lines[2].type, LogType::Warning);
    EXPECT_EQ(lines[3].message, "[ERR] Scenario: broken");
    EXPECT_EQ(lines[3].type, LogType::Error);
    EXPECT_EQ(lines[4].message, "[14:03:07.0123] Scenario: Init scenario : Main at 0");
}

TEST_F(ALoggerTest, SwitchedOffCategoryStillWritesItsErrors) {
    ALogger::Menu.Stop();
    ALogger::Menu.Log("info");
    ALogger::Menu.LogWarning("warning");
    ALogger::Menu.LogError("error");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"[ERR] Menu: error"}));
    EXPECT_FALSE(ALogger::Menu.IsOn());
}

TEST_F(ALoggerTest, SetLoggerSwitchesTheDocumentedCategories) {
    ALogger::SetLogger(ALogger::LogCategory::All, false);
    for (ALogger* off : {&ALogger::Scenario, &ALogger::Menu, &ALogger::Task, &ALogger::XRInput})
        EXPECT_FALSE(off->IsOn()) << off->name();
    EXPECT_TRUE(ALogger::Utils.IsOn());
    EXPECT_TRUE(ALogger::Editor.IsOn());
    ALogger::Utils.LogWarning("still here");
    EXPECT_TRUE(log.Contains("[WARN] Utils: still here"));

    ALogger::SetLogger(ALogger::LogCategory::All, true);
    // Naming Editor, or None, is expected to leave the Editor logger on, whereas Utils does go off
    // by its own category.
    ALogger::SetLogger(ALogger::LogCategory::Editor, false);
    ALogger::SetLogger(ALogger::LogCategory::None, false);
    EXPECT_TRUE(ALogger::Editor.IsOn());
    ALogger::SetLogger(ALogger::LogCategory::Utils, false);
    EXPECT_FALSE(ALogger::Utils.IsOn());
}

// The static operations write under the Editor name. While Editor is off a static error is
// dropped, unlike an error logged through the Editor object itself, so five calls leave four
// lines.
TEST_F(ALoggerTest, StaticOperationsWriteThroughEditorAndItsErrorIsSuppressedWhenOff) {
    ALogger::Log(42, false);
    ALogger::Log(2.5f, false);
    ALogger::LogWarning("w", false);
    ALogger::Editor.Stop();
    ALogger::LogError("dropped", false);
    ALogger::Editor.LogError("kept");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Editor: 42", "Editor: 2.5", "[WARN] Editor: w", "[ERR] Editor: kept"}));
}

TEST_F(ALoggerTest, TogglerOverridesTheSwitchesEveryFrame) {
    Host host;
    Node* node = Node::Create("Toggler");
    auto* toggler = node->AddComponent<ALoggerToggler>();
    EXPECT_FALSE(ALogger::Scenario.IsOn()) << "applied when created";
    EXPECT_TRUE(ALogger::Utils.IsOn()) << "Utils is left alone";
    ALogger::Scenario.Start();
    host.Frame();
    EXPECT_FALSE(ALogger::Scenario.IsOn()) << "undone at the next frame";
    // While a toggler runs, a lasting change has to go through its fields, as a direct Start is
    // undone by the next frame.
    toggler->Menu = true;
    host.Frame();
    EXPECT_TRUE(ALogger::Menu.IsOn());
}

TEST_F(ALoggerTest, InspectorWritesPlainLines) {
    Host host;
    auto* inspector = Node::Create("Inspector")->AddComponent<ALoggerInspector>();
    inspector->SimpleDebug("raw text");
    // LogFromInspector is expected to write nothing here, and the text of SimpleDebug carries
    // neither a category nor a time, so one bare line remains.
    inspector->LogFromInspector("ignored");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"raw text"}));
}

}  // namespace
