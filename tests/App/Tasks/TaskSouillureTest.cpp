/*
 * Checks when TaskSouillure completes as soiled objects are selected, stored in a place of their
 * family, thrown away or skipped. The scene entry for the task lists no objects, so each test
 * decides its work by the nodes it loads beside it. Completion is decided as frames run, which is
 * why the tests advance the host before expecting it.
 */
#include "App/Tasks/TaskSouillure.h"

#include "App/Scenarios/Sorting/SortingScene.h"
#include "App/Scenarios/Sorting/StoreSouilled.h"

#include <string>

namespace {

using namespace AppTesting;

class TaskSouillureTest : public SortingFixture {
protected:
    // The nodes are appended straight after the task's own node, so the text must be empty or
    // begin with a comma. Each call replaces the task pointer, since it loads a new scene.
    void LoadTask(const std::string& nodes) {
        Load(R"({"name": "Sort", "components": [{"type": "TaskSouillure"}]})" + nodes);
        task = At<TaskSouillure>("Sort");
    }
    TaskSouillure* task = nullptr;
};

TEST_F(TaskSouillureTest, TheTaskCompletesOnceEveryObjectIsStoredAndAnObjectThrownAwayHoldsItBackUntilItIsGone) {
    LoadTask("," + Place("Tray", "Type1", "[0, 0, 1]", 0.125f) + "," + Object("Gauze", "Type1", "[-1, 0, 1]") + "," +
             Object("Swab", "Type3", "[-1.2, 0, 1]", "", DisposalAnimation(0.5f)) + "," +
             R"({"name": "Bin", "components": [{"type": "PoubelleSouillure", "p_familly": "Type3"}]})");
    host.Frame();
    task->OnInit();
    // The tray takes Type1, so choosing it last stores the gauze and leaves the Type3 swab for the
    // bin of that family.
    Select({"Gauze", "Swab", "Tray"});
    host.Frame();
    EXPECT_FALSE(task->IsComplete()) << "the swab is not stored";
    RunPlayScript(host, R"({"steps": [{"call": "/Bin#PoubelleSouillure", "op": "Trash"}]})");
    // The disposal animation lasts 0.5 seconds: at 0.4 the swab still counts, and at 0.6 it is
    // gone.
    RunSeconds(0.4);
    EXPECT_FALSE(task->IsComplete()) << "the swab is still being thrown away";
    RunSeconds(0.2);
    EXPECT_TRUE(task->IsComplete());
    EXPECT_TRUE(log.Contains("<color=green>Task complete</color> : ¤ Sort"));
}

TEST_F(TaskSouillureTest, WithoutSoiledObjectsTheTaskCompletesOnItsFirstFrame) {
    LoadTask("");
    task->OnInit();
    EXPECT_FALSE(task->IsComplete());
    host.Frame();
    EXPECT_TRUE(task->IsComplete());
}

TEST_F(TaskSouillureTest, SkippingStoresEveryObjectWhoseFamilyHasAPlace) {
    struct Case {
        const char* what;
        std::string places;
        bool completes;
    };
    // Only the glove is of Type2, so dropping the box in the second case leaves that one object
    // without a place and keeps the task open.
    const Case cases[] = {
        {"a place for each family", "," + Place("Tray", "Type1", "[0, 0, 1]", 0.125f) + "," + Place("Box", "Type2", "[1, 0, 1]", 0.125f),
         true},
        {"no place for the gloves", "," + Place("Tray", "Type1", "[0, 0, 1]", 0.125f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTask(c.places + "," + Object("Gauze", "Type1", "[-1, 0, 1]") + "," + Object("Compress", "Type1", "[-1.2, 0, 1]") + "," +
                 Object("Glove", "Type2", "[-1.4, 0, 1]") + "," +
                 R"({"name": "Shelf", "active": false, "children": [)" + Object("Mask", "Type1", "[-1.6, 0, 1]") + "]}");
        host.Frame();
        task->OnInit();
        // Skipping stores the objects within the call but leaves completion to the usual check in
        // the next frame.
        task->OnSkip();
        EXPECT_FALSE(task->IsComplete()) << "at the next frame";
        EXPECT_TRUE(ObjectAt("Shelf/Mask")->IsStored) << "inactive objects included";
        EXPECT_FALSE(ObjectAt("Gauze")->IsSelected());
        EXPECT_EQ(ObjectAt("Glove")->IsStored, c.completes);
        EXPECT_EQ(ObjectAt("Glove")->IsSelected(), !c.completes) << "left selected without a place";
        host.Frame();
        EXPECT_EQ(task->IsComplete(), c.completes);
    }
}

}  // namespace
