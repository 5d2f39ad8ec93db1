/*
 * Checks that two tasks react to a press only between their start through OnInit and their
 * completion. One waits for a tap on an object in the scene, sent as touches at the point where
 * the camera sees it; the other waits for a UI button, clicked directly. Both then count the
 * listeners left on what was pressed.
 */
#include "App/Tasks/TaskClic.h"

#include "App/AR/ClickableObject.h"
#include "App/Tasks/ButtonTask.h"
#include "App/TouchScene.h"
#include "Platform/UI/Button.h"

namespace {

using namespace AppTesting;

TEST_F(TouchFixture, TaskClicListensOnlyWhileRunning) {
    Load(R"({"name": "Valve", "position": [0, 0, 5], "components": [{"type": "BoxCollider"},
                {"type": "ClickableObject", "enabled": false}]},
            {"name": "Touch", "components": [{"type": "TaskClic", "gameobjectToClic": "/Valve#ClickableObject"}]})");
    auto* task = At<TaskClic>("Touch");
    Node* valve = Find("Valve");
    host.Frame();
    // The scene leaves the ClickableObject disabled and the task is not started, so this tap must
    // change nothing; the same tap after OnInit completes it.
    Tap(*valve);
    EXPECT_FALSE(task->IsComplete());
    task->OnInit();
    EXPECT_TRUE(valve->GetComponent<ClickableObject>()->enabled());
    Tap(*valve);
    EXPECT_TRUE(task->IsComplete());
    EXPECT_FALSE(valve->GetComponent<ClickableObject>()->enabled());
    EXPECT_EQ(valve->GetComponent<ClickableObject>()->OnClickEvent.ListenerCount(), 0);
}

TEST_F(TouchFixture, ButtonTaskCompletesOnAPressWhileRunningOnly) {
    Load(R"({"name": "Start", "components": [{"type": "Button"}]},
            {"name": "Press", "components": [{"type": "ButtonTask", "button": "/Start#Button"}]})");
    auto* task = At<ButtonTask>("Press");
    auto* button = At<Button>("Start");
    task->OnInit();
    int done = 0;
    task->onDoneEvent.AddListener(this, "done", [&] { ++done; });
    button->Click();
    button->Click();
    EXPECT_TRUE(task->IsComplete());
    EXPECT_EQ(done, 1) << "pressing after completion has no effect";
    EXPECT_EQ(button->onClick.ListenerCount(), 0) << "the completion takes its listener off the button";
    // The restart keeps the listener added to onDoneEvent above, so done goes on from 1 to 2
    // without a second AddListener.
    task->OnInit();
    button->Click();
    EXPECT_EQ(done, 2) << "a restart listens once: one press, one completion";
    EXPECT_EQ(button->onClick.ListenerCount(), 0);
}

}  // namespace
