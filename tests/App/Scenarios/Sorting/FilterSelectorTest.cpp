/*
 * Checks that a family filter highlights the matching objects, keeps its label in step and stops
 * at the first and last family. The fixture loads four objects and a filter and runs one frame,
 * which applies the initial filter; the tests then change the filter and compare the highlighted
 * names as one string. Those changes apply at once, without another frame.
 */
#include "App/Scenarios/Sorting/FilterSelector.h"

#include "App/Scenarios/Sorting/SortingScene.h"
#include "Platform/UI/Text.h"

#include <climits>
#include <string>

namespace {

using namespace AppTesting;
using Familly = SouilledObject::Familly;

class FilterSelectorTest : public SortingFixture {
protected:
    void LoadWithFilter(const std::string& initial) {
        // One object of Type1, two of Type2 and one of Type3 give each filter a different string
        // of names.
        Load(Object("Gauze", "Type1", "[0, 0, 1]") + "," + Object("Glove", "Type2", "[0.1, 0, 1]") + "," +
             Object("Mask", "Type2", "[0.2, 0, 1]") + "," + Object("Swab", "Type3", "[0.3, 0, 1]") + "," +
             R"({"name": "Filter", "components": [{"type": "FilterSelector", "_currentFilter": ")" + initial +
             R"("}], "children": [{"name": "Label", "active": false, "components": [{"type": "Text"}]}]})");
        host.Frame();
        filter = At<FilterSelector>("Filter");
    }
    /// The objects showing their highlight look, in scene order, separated by spaces.
    std::string Highlighted() {
        std::string names;
        for (SouilledObject* object : FindObjectsOfType<SouilledObject>(true)) {
            // Each call also checks that an object's Default child is hidden exactly while its
            // highlight shows.
            EXPECT_NE(object->IsFilterHighlighted(), Find(object->GetNode().GetName() + "/Default")->ActiveSelf());
            if (object->IsFilterHighlighted())
                names += (names.empty() ? "" : " ") + object->GetNode().GetName();
        }
        return names;
    }
    std::string Label() { return At<Text>("Filter/Label")->GetText(); }

    FilterSelector* filter = nullptr;
};

TEST_F(FilterSelectorTest, TheInitialFilterAppliesOnTheFirstFrame) {
    LoadWithFilter("Type2");
    EXPECT_EQ(Label(), "Type2") << "the label is found on an inactive child";
    EXPECT_EQ(Highlighted(), "Glove Mask");
}

TEST_F(FilterSelectorTest, SteppingIsClampedToTheFamilies) {
    struct Case {
        Familly from;
        int incr;
        Familly to;
        const char* highlighted;
    };
    // A step past either end stops there: Type2 with -5 gives Type1. The INT_MAX and INT_MIN rows
    // cover steps where a plain int sum could overflow and land at the wrong end.
    const Case cases[] = {
        {Familly::Type3, +1, Familly::Type3, "Swab"},   {Familly::Type2, -5, Familly::Type1, "Gauze"},
        {Familly::Type1, -1, Familly::Type1, "Gauze"},  {Familly::Type1, +1, Familly::Type2, "Glove Mask"},
        {Familly::Type1, +2, Familly::Type3, "Swab"},   {Familly::Type2, 0, Familly::Type2, "Glove Mask"},
        {Familly::Type2, INT_MAX, Familly::Type3, "Swab"}, {Familly::Type2, INT_MIN, Familly::Type1, "Gauze"},
    };
    LoadWithFilter("Type1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " + " + std::to_string(c.incr));
        // Sets the start anew, so no case depends on where the one before it ended.
        filter->SetCurrentFilter(c.from);
        filter->IncrementValue(c.incr);
        EXPECT_EQ(filter->GetCurrentFilter(), c.to);
        EXPECT_EQ(Label(), SouilledObject::FamillyName(c.to));
        EXPECT_EQ(Highlighted(), c.highlighted);
    }
}

TEST_F(FilterSelectorTest, DisablingTheControlRestoresTheNormalLookAndEnablingItAppliesNothing) {
    LoadWithFilter("Type2");
    filter->SetEnabled(false);
    EXPECT_EQ(Highlighted(), "");
    filter->SetEnabled(true);
    host.Frame();
    EXPECT_EQ(Highlighted(), "") << "the filter applies on the first frame only";
    // A step of zero keeps Type2 but applies it again, which brings the highlights back.
    filter->IncrementValue(0);
    EXPECT_EQ(Highlighted(), "Glove Mask") << "until it is set again";
    // Deactivating the whole node must clear the highlights just as disabling the component does.
    Find("Filter")->SetActive(false);
    EXPECT_EQ(Highlighted(), "");
}

}  // namespace
