/*
 * Base fixture that runs tasks in a real host, with no window or assets needed from a test: the
 * scene comes from inline JSON. A test calls Load first, then fetches tasks by node path and
 * drives them by hand or by host frames. What the tasks log is captured and can be read back in
 * short form.
 */
#pragma once

#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Services/Application.h"
#include "Support/InlineScene.h"
#include "Vontra/CustomTask.h"
#include "Vontra/GroupTasks.h"
#include "Vontra/Scenario.h"
#include "Vontra/VontraTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VontraTesting {

using namespace Corvane::Vontra::Runtime;

/// A host with the task types registered and a scene loaded from inline JSON.
class TaskFixture : public testing::Test {
protected:
    TaskFixture() : scenes(host) { RegisterVontraTypes(); }
    // Editor mode is static state that outlives the fixture, so a test that turns it on would
    // otherwise change how skip flags act in later tests.
    ~TaskFixture() override { Application::SetEditorMode(false); }

    // Takes the bare JSON array of nodes and wraps it into a scene object. The fatal assertion
    // needs a function returning void, so fixture constructors load through here instead of
    // asserting themselves.
    void Load(const std::string& nodesJson) {
        Error error = scenes.Load("test.scene.json", "{\"nodes\": " + nodesJson + "}");
        ASSERT_FALSE(error) << error.ToString();
    }
    template <typename T = CustomTask>
    T& Task(const std::string& path) {
        Node* node = host.ActiveScene()->Find(path);
        EXPECT_NE(node, nullptr) << path;
        T* task = node ? node->GetComponent<T>() : nullptr;
        EXPECT_NE(task, nullptr) << path;
        return *task;
    }
    /// The "Task start" / "Task complete" lines, shortened to "start X" / "complete X".
    std::vector<std::string> TaskLines() const {
        std::vector<std::string> lines;
        for (const std::string& message : log.Messages()) {
            // The whole prefix must match, so other messages are left out and the order is kept.
            // "<color=blue>Task start</color> : Pump" becomes "start Pump".
            const std::string start = "<color=blue>Task start</color> : ";
            const std::string done = "<color=green>Task complete</color> : ";
            if (message.starts_with(start))
                lines.push_back("start " + message.substr(start.size()));
            else if (message.starts_with(done))
                lines.push_back("complete " + message.substr(done.size()));
        }
        return lines;
    }

    // Declared before the host, so it is built first and destroyed last. The scenes follow the
    // host because they are constructed from it.
    LogCapture log;
    Host host;
    InlineScenes scenes;
};

}  // namespace VontraTesting
