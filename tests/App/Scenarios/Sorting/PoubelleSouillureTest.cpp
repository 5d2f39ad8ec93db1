/*
 * Throws soiled objects into a bin and checks which ones go, when they go and how often the bin
 * reports that none are left. Selecting the bin raises its selectEntered Event, which calls its
 * own Trash; that takes the selected objects of the bin's family. They count as thrown away at
 * once, but their nodes stay until the disposal animation ends, so the tests look at the counter
 * first and at the remaining names after running time.
 */
#include "App/Scenarios/Sorting/PoubelleSouillure.h"

#include "App/Scenarios/Sorting/SortingScene.h"

#include <string>

namespace {

using namespace AppTesting;

class PoubelleSouillureTest : public SortingFixture {
protected:
    void LoadBin(const std::string& objects) {
        // `objects` is appended behind the bin's node, so it must begin with a comma.
        Load(R"({"name": "Bin", "components": [{"type": "ARSelectionInteractable", "selectEntered": [{"target": "/Bin", "call": "Trash"}]},
                 {"type": "PoubelleSouillure", "p_familly": "Type3"}]})" + objects);
        host.Frame();
        // A load makes a new bin, so the listener has to be added after it.
        At<PoubelleSouillure>("Bin")->NoTrashLeft.AddListener(this, "count", [this] { ++noTrashLeft; });
    }
    int noTrashLeft = 0;
};

TEST_F(PoubelleSouillureTest, NoTrashLeftIsInvokedAtOnceAndTheObjectsGoAfterTheirDisposal) {
    LoadBin("," + Object("Swab", "Type3", "[0, 0, 1]", "", DisposalAnimation(0.5f)) + "," +
            Object("Needle", "Type3", "[0.1, 0, 1]", "", DisposalAnimation(0.5f)));
    // Needle is selected again in the next call, so both objects are selected when the hand
    // reaches the bin.
    Select({"Swab", "Needle", "Needle"});  // the second select of the needle deselects it
    Select({"Needle", "Bin"});
    EXPECT_EQ(noTrashLeft, 1) << "both are thrown away before the count";
    EXPECT_TRUE(ObjectAt("Swab")->IsTrashed());
    EXPECT_TRUE(Find("Needle")) << "still playing its disposal";
    RunSeconds(0.6);
    EXPECT_EQ(ObjectNames(), std::vector<std::string>{});
    EXPECT_EQ(noTrashLeft, 1);
}

TEST_F(PoubelleSouillureTest, TheBinTakesTheSelectedObjectsOfItsFamilyAndCountsWhatIsLeft) {
    struct Case {
        const char* what;
        std::string others;
        int noTrashLeft;
        std::vector<std::string> left;  // once the disposals are over
    };
    const Case cases[] = {
        {"an unselected object of the family stays", "," + Object("Needle", "Type3", "[0.1, 0, 1]"), 0, {"Needle"}},
        {"a selected object of another family stays", "," + Object("Glove", "Type2", "[0.1, 0, 1]"), 0, {"Glove"}},
        {"a stored object still counts as not thrown away", "," + Object("Gauze", "Type1", "[0.1, 0, 1]", R"(, "IsStored": true)"), 0,
         {"Gauze"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture object, so the count would carry over from the case before.
        noTrashLeft = 0;
        LoadBin("," + Object("Swab", "Type3", "[0, 0, 1]", "", DisposalAnimation(0.25f)) + c.others);
        // Glove and Gauze are selected here, so it is their family that keeps them out of the bin;
        // Needle has the right family but isn't selected.
        for (SouilledObject* object : FindObjectsOfType<SouilledObject>(true))
            object->SetSelected(object->GetNode().GetName() != "Needle");
        Select({"Bin"});
        EXPECT_EQ(noTrashLeft, c.noTrashLeft);
        // 18 frames, enough for a disposal of 0.25 s, which takes 15.
        RunSeconds(0.3);
        EXPECT_EQ(ObjectNames(), c.left);
    }
}

}  // namespace
