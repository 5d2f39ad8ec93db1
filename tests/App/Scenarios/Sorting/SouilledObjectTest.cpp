/*
 * Follows a soiled object as it is selected by the hand, highlighted by a filter and thrown away.
 * Selection and highlight show on child nodes that are switched on and off, while Trash marks the
 * object and destroys its node once the animator's "Destroy" state has run its length. The
 * disposal tests call Trash through a play script, then advance the host at 60 frames a second to
 * see when the node goes.
 */
#include "App/Scenarios/Sorting/SouilledObject.h"

#include "App/Scenarios/Sorting/SortingScene.h"
#include "Platform/Animation/Animator.h"

#include <string>
#include <vector>

namespace {

using namespace AppTesting;

class SouilledObjectTest : public SortingFixture {};

TEST_F(SouilledObjectTest, EachSelectTogglesTheMarker) {
    Load(Object("Gauze", "Type1", "[0, 0, 1]") + "," + Object("Glove", "Type2", "[0.2, 0, 1]"));
    host.Frame();
    struct Case {
        std::vector<std::string> selects;
        bool gauze, glove;
    };
    // The cases run in turn on one scene, so each starts from the selection the last one left. The
    // third toggles Gauze twice, back to false, and Glove once, to true; the fourth toggles Glove
    // three times from true and ends at false.
    const Case cases[] = {
        {{"Gauze"}, true, false},
        {{"Gauze"}, false, false},  // a second select deselects
        {{"Gauze", "Glove", "Gauze"}, false, true},
        {{"Glove", "Glove", "Glove"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selects.size());
        Select(c.selects);
        EXPECT_EQ(ObjectAt("Gauze")->IsSelected(), c.gauze);
        EXPECT_EQ(ObjectAt("Glove")->IsSelected(), c.glove);
        EXPECT_EQ(Find("Gauze/Marker")->ActiveSelf(), c.gauze);
    }
}

TEST_F(SouilledObjectTest, TheFilterLookReplacesTheNormalLook) {
    Load(Object("Gauze", "Type1", "[0, 0, 1]"));
    SouilledObject* gauze = ObjectAt("Gauze");
    gauze->SetFilterHighlighted(true);
    EXPECT_TRUE(gauze->IsFilterHighlighted());
    EXPECT_FALSE(Find("Gauze/Default")->ActiveSelf());
    gauze->SetFilterHighlighted(false);
    EXPECT_FALSE(gauze->IsFilterHighlighted());
    EXPECT_TRUE(Find("Gauze/Default")->ActiveSelf());
    EXPECT_FALSE(Find("Gauze/Filter")->ActiveSelf());
}

TEST_F(SouilledObjectTest, AThrownAwayObjectIsDestroyedWhenItsDisposalAnimationEnds) {
    struct Case {
        const char* what;
        std::string components;
        bool active;
        double lastsSeconds;  // how long the node outlives the frame of the call
    };
    const Case cases[] = {
        {"a disposal of half a second", DisposalAnimation(0.5f), true, 0.5},
        {"no animator", "", true, 0},
        {"an inactive object can't play its animation", DisposalAnimation(0.5f), false, 0},
        {"an animator without the state reports no length", R"(, {"type": "Animator"})", true, 1.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(Object("Gauze", "Type1", "[0, 0, 1]", "", c.components));
        host.Frame();
        // Done after the first frame, so the object has been active before it is switched off.
        Find("Gauze")->SetActive(c.active);
        std::shared_ptr<PlayScript> script = RunPlayScript(host, R"({"steps": [{"call": "/Gauze#SouilledObject", "op": "Trash"}]})");
        ASSERT_TRUE(script && !script->Failure()) << *script->Failure();
        // A duration of 0 means that the node is gone by the time the script's run returns, so
        // there is no object left to ask for IsTrashed().
        if (c.lastsSeconds == 0) {
            EXPECT_FALSE(Find("Gauze")) << "gone at the end of the frame";
            continue;
        }
        EXPECT_TRUE(ObjectAt("Gauze")->IsTrashed());
        // For 0.5 s this runs 29 frames, as 0.4833 * 60 + 0.5 = 29.5 is cut to 29, and the Frame
        // below is the 30th. For 1/60 s it runs none, and the node goes in the Frame below.
        RunSeconds(c.lastsSeconds - 1.0 / 60);
        EXPECT_TRUE(Find("Gauze")) << "still playing";
        host.Frame();
        EXPECT_FALSE(Find("Gauze"));
    }
    // Logged in the last case, whose animator has no states.
    EXPECT_TRUE(log.Contains("has no state \"Destroy\""));
}

TEST_F(SouilledObjectTest, ThrowingAwayTwiceDoesNotRestartTheDisposal) {
    Load(Object("Gauze", "Type1", "[0, 0, 1]", "", DisposalAnimation(0.5f)));
    host.Frame();
    // The second Trash comes 0.3 s after the first, at 0.3 / 0.5 = 0.6 of the animation. A restart
    // would put normalizedTime back near 0.
    RunPlayScript(host, R"({"steps": [{"call": "/Gauze#SouilledObject", "op": "Trash"},
                                      {"after": 0.3, "call": "/Gauze#SouilledObject", "op": "Trash"}]})");
    Animator* animator = At<Animator>("Gauze");
    ASSERT_TRUE(animator);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f) << "the animation was not started again";
    // This makes about 0.55 s since the first call, past the end at 0.5 s. Counted from the second
    // call, the end would come at 0.8 s.
    RunSeconds(0.25);
    EXPECT_FALSE(Find("Gauze")) << "destroyed half a second after the first call";
}

}  // namespace
