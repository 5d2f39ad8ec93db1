/*
 * Drives a pairing task by taps on the screen: a tool and then a place are tapped, a pop-up opens,
 * and its Confirm or Cancel button settles the pair. Taps go through the host and cost two frames
 * each, while the pop-up's buttons are clicked directly and cost none. The result of a confirmed
 * pair shows for a second, which the tests measure in frames: 55 are too few, 65 are enough. Each
 * test begins with the task already started and nothing chosen.
 */
#include "App/Tasks/TaskTapAndPlace.h"

#include "App/AR/ClickableObject.h"
#include "App/TouchScene.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/UI/Button.h"

namespace {

using namespace AppTesting;

/// Three tools on the left, their three places on the right, all in view of the main camera.
class TaskTapAndPlaceTest : public TouchFixture {
protected:
    TaskTapAndPlaceTest() {
        std::string nodes;
        for (int i = 0; i < 3; ++i) {
            // The rows stand at y = -1, 0 and 1. With boxes 0.5 high, row 0 spans -1.25 to -0.75
            // and row 1 spans -0.25 to 0.25, so a tap at the centre of one can't hit its
            // neighbour.
            const std::string y = std::to_string(i - 1);
            nodes += R"({"name": "Tool)" + std::to_string(i) + R"(", "position": [-1.5, )" + y +
                     R"(, 8], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ClickableObject"}]},)";
            // Places start inactive, so a test that finds them active knows that starting the task
            // showed them. Each node text ends with a comma because the pop-up and the task are
            // appended after the loop.
            nodes += R"({"name": "Place)" + std::to_string(i) + R"(", "active": false, "position": [1.5, )" + y +
                     R"(, 8], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ClickableObject"},
                         {"type": "MeshRenderer", "material": "Normal"}]},)";
        }
        nodes += R"({"name": "Popup", "active": false, "children": [
                      {"name": "Confirm", "components": [{"type": "Button"}]},
                      {"name": "Cancel", "components": [{"type": "Button"}]}]},
                    {"name": "Pairing", "components": [{"type": "TaskTapAndPlace",
                      "m_clickableToPlace": ["/Tool0#ClickableObject", "/Tool1#ClickableObject", "/Tool2#ClickableObject"],
                      "m_clickableAreas": ["/Place0#ClickableObject", "/Place1#ClickableObject", "/Place2#ClickableObject"],
                      "m_correctColorArea": "Correct", "m_notCorrectColorArea": "Wrong", "m_confirmPopup": "/Popup",
                      "m_confirmButtonPopup": "/Popup/Confirm#Button", "m_cancelButtonPopup": "/Popup/Cancel#Button"}]})";
        // The extra text goes in front of the node list in the same JSON object, so it must keep
        // its closing comma.
        Load(nodes, R"("materials": {"Normal": {}, "Correct": {"color": [0, 1, 0]}, "Wrong": {"color": [1, 0, 0]}},)");
        task = At<TaskTapAndPlace>("Pairing");
        for (int i = 0; i < 3; ++i) {
            tools[i] = Find("Tool" + std::to_string(i));
            places[i] = Find("Place" + std::to_string(i));
        }
        popup = Find("Popup");
        host.Frame();
        // The task starts here, after the scene has had a first frame; a test calls OnInit itself
        // only to restart it.
        task->OnInit();
        host.Frame();
    }

    std::string MaterialOf(int place) { return places[place]->GetComponent<MeshRenderer>()->MaterialNameText(); }
    void Confirm() { popup->Find("Confirm")->GetComponent<Button>()->Click(); }
    void Cancel() { popup->Find("Cancel")->GetComponent<Button>()->Click(); }
    // Taps the tool, then the place, four frames in all. The pop-up is left open, so Confirm or
    // Cancel has to follow to settle the pair.
    void Pair(int tool, int place) {
        Tap(*tools[tool]);
        Tap(*places[place]);
    }

    TaskTapAndPlace* task = nullptr;
    Node* tools[3] = {};
    Node* places[3] = {};
    Node* popup = nullptr;
};

TEST_F(TaskTapAndPlaceTest, ARightPairMovesTheToolAtOnceAndHidesThePlaceASecondLater) {
    EXPECT_TRUE(places[0]->ActiveSelf()) << "places are shown at start";
    Pair(0, 0);
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_TRUE(log.Contains("Tool0 (ClickableObject) == Place0 (ClickableObject)"));
    Confirm();
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(MaterialOf(0), "Correct");
    // No frame has run since Confirm, so the move happened within the click itself; only hiding
    // the place and restoring its material wait for the second.
    EXPECT_EQ(tools[0]->GetPosition(), places[0]->GetPosition());
    EXPECT_FALSE(tools[0]->GetComponent<ClickableObject>()->enabled()) << "can no longer be chosen";
    host.RunFrames(55);
    EXPECT_TRUE(places[0]->ActiveSelf()) << "not before a second";
    host.RunFrames(10);
    EXPECT_FALSE(places[0]->ActiveSelf());
    EXPECT_EQ(MaterialOf(0), "Normal");
    EXPECT_TRUE(log.Contains("Reset mat Place0, Correct+Normal"));
    EXPECT_EQ(task->PlacedObjectsCount(), 1);
}

TEST_F(TaskTapAndPlaceTest, AWrongPairShowsTheWrongMaterialForASecondThenClearsTheChoice) {
    const Vector3 before = tools[1]->GetPosition();
    Pair(1, 2);
    Confirm();
    EXPECT_EQ(MaterialOf(2), "Wrong");
    EXPECT_TRUE(log.Contains("Not correct pair"));
    // Confirm ran no frame, so the second is counted from here, and 65 frames take it past its
    // end.
    host.RunFrames(65);
    EXPECT_EQ(MaterialOf(2), "Normal");
    EXPECT_EQ(tools[1]->GetPosition(), before);
    EXPECT_FALSE(task->m_selectedClickableToPlace);
    EXPECT_FALSE(task->m_selectedArea);
}

TEST_F(TaskTapAndPlaceTest, ChoosingPlacesAndObjectsAndCancelling) {
    Tap(*places[0]);
    EXPECT_TRUE(log.Contains("SelectArea : Place0 (ClickableObject)"));
    EXPECT_FALSE(popup->ActiveSelf()) << "a place with no object chosen does nothing but log";
    Tap(*tools[0]);
    Tap(*tools[0]);
    EXPECT_FALSE(task->m_selectedClickableToPlace) << "tapping the chosen object again un-chooses it";
    // Tool 0 is chosen again so that the tap on tool 1 replaces a choice instead of making the
    // first one.
    Tap(*tools[0]);
    Tap(*tools[1]);
    EXPECT_EQ(task->m_selectedClickableToPlace.get(), tools[1]->GetComponent<ClickableObject>()) << "another object instead";

    Tap(*places[1]);
    // The material is cleared by hand, so the name Normal found after Cancel can only come from
    // the cancelling, not from a material that was never changed.
    places[1]->GetComponent<MeshRenderer>()->material = nullptr;
    Cancel();
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(MaterialOf(1), "Normal") << "cancelling restores the normal material";
    EXPECT_FALSE(task->m_selectedClickableToPlace);
    EXPECT_FALSE(task->m_selectedArea);
}

TEST_F(TaskTapAndPlaceTest, ConfirmingAfterTheChosenPlaceWasTappedAgainComparesNothing) {
    Pair(0, 0);
    Tap(*places[0]);  // un-chooses the place; the pop-up stays
    EXPECT_TRUE(popup->ActiveSelf());
    Confirm();
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(MaterialOf(0), "Normal");
    // Tools stand at x = -1.5 and places at x = 1.5, so the two positions are equal only if the
    // confirmation moved the tool.
    EXPECT_NE(tools[0]->GetPosition(), places[0]->GetPosition());
    EXPECT_FALSE(task->m_selectedClickableToPlace);
    EXPECT_TRUE(log.Contains("confirmed with no place chosen"));
}

TEST_F(TaskTapAndPlaceTest, CompletesASecondAfterTheThirdRightPair) {
    // The pairs follow each other without waiting, so the seconds of the three places overlap.
    // Each Pair runs four frames, which makes the first confirmation 8 frames older than the
    // third: after the 50 frames below it is 58 frames old, and after 15 more the third is 65
    // frames old.
    for (int i = 0; i < 3; ++i) {
        Pair(i, i);
        Confirm();
    }
    host.RunFrames(50);
    EXPECT_FALSE(task->IsComplete()) << "not before the last second has passed";
    host.RunFrames(15);
    EXPECT_TRUE(task->IsComplete());
}

TEST_F(TaskTapAndPlaceTest, SkippingCompletesAtOnceLeavesToolsAndHidesPlaces) {
    const Vector3 before = tools[2]->GetPosition();
    // No frame runs after the skip, so everything checked below must have happened inside OnSkip.
    task->OnSkip();
    EXPECT_TRUE(task->IsComplete());
    EXPECT_EQ(tools[2]->GetPosition(), before);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(tools[i]->GetComponent<ClickableObject>()->enabled());
        EXPECT_FALSE(places[i]->ActiveSelf());
    }
}

TEST_F(TaskTapAndPlaceTest, ARestartedTaskHandlesEachTapOnceAndCompletesAgain) {
    // Skipping disables the tools and hides the places, so the restart has to undo both before a
    // pair can be tapped again.
    task->OnSkip();
    ASSERT_TRUE(task->IsComplete());
    task->OnInit();
    host.Frame();
    ASSERT_FALSE(task->IsComplete());
    // Counted before the tap, because the log keeps what earlier steps wrote; a listener added
    // twice by the two starts would raise the count by 2.
    const int selectedBefore = log.Count("SelectObjetToPlace : ");
    Pair(0, 0);
    EXPECT_EQ(log.Count("SelectObjetToPlace : "), selectedBefore + 1) << "one listener per object";
    EXPECT_TRUE(popup->ActiveSelf()) << "the objects react again";
    Confirm();
    EXPECT_EQ(log.Count("Correct pair"), 1) << "one listener on the confirm button";
    // Pair 0 is already confirmed, so the loop starts at 1. Here each place gets its full second
    // before the next pair, unlike in the test that confirms all three in a row.
    for (int i = 1; i < 3; ++i) {
        host.RunFrames(65);
        Pair(i, i);
        Confirm();
    }
    host.RunFrames(65);
    EXPECT_EQ(task->PlacedObjectsCount(), 3);
    EXPECT_TRUE(task->IsComplete());
}

}  // namespace
