/*
 * Stores selected objects in a place of their family and checks where they end up. Selecting the
 * place with the hand, or calling Insert, moves the selected objects of its family to free spots
 * inside its disc, marks them stored, deselects them and makes them the place's new list. The
 * layout tests build rows of objects outside the place with Row, fetch them again by name with
 * Family, insert them in one or two goes and measure the distances with ExpectLaidOut.
 */
#include "App/Scenarios/Sorting/StoreSouilled.h"

#include "App/Scenarios/Sorting/SortingScene.h"
#include "Platform/Math/Vector3.h"

#include <string>
#include <vector>

namespace {

using namespace AppTesting;

class StoreSouilledTest : public SortingFixture {
protected:
    /// `count` objects of the family in a row outside the place, each with its radius.
    static std::string Row(const std::string& prefix, const std::string& familly, int count, float radius, float z) {
        // Each node starts with a comma, so the result can follow a Place directly, and a count of
        // 0 adds nothing to the scene. The x positions run from -2.0 in steps of 0.3, so six
        // objects end at -0.5.
        std::string nodes;
        for (int i = 0; i < count; ++i)
            nodes += "," + Object(prefix + std::to_string(i), familly, "[" + std::to_string(-2.0f + 0.3f * i) + ", 0, " + std::to_string(z) + "]",
                                  R"(, "_size": )" + std::to_string(radius));
        return nodes;
    }
    // Uses the names that Row gave, so the prefix and count must match a row in the loaded scene.
    std::vector<SouilledObject*> Family(const std::string& prefix, int count) {
        std::vector<SouilledObject*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(ObjectAt(prefix + std::to_string(i)));
        return objects;
    }
    /// Every object lies inside the place's disc and no two of them touch.
    void ExpectLaidOut(const std::vector<SouilledObject*>& objects, const Node& place, float size) {
        // An object's centre must stay its own radius away from the rim: with a place of 0.125 and
        // a radius of 0.025 it lies less than 0.1 from the middle, and two such centres are more
        // than 0.05 apart.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Vector3 at = objects[i]->GetNode().GetPosition();
            EXPECT_LT(Vector3::Distance(at, place.GetPosition()), size - objects[i]->GetSize()) << objects[i]->GetNode().GetName();
            EXPECT_FLOAT_EQ(at.y, place.GetPosition().y) << "on the place's plane";
            // Going up to i compares each pair once and no object with itself.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GT(Vector3::Distance(at, objects[j]->GetNode().GetPosition()), objects[i]->GetSize() + objects[j]->GetSize())
                    << objects[i]->GetNode().GetName() << " and " << objects[j]->GetNode().GetName();
        }
    }
};

TEST_F(StoreSouilledTest, ThePlaceTakesInOnlyTheSelectedObjectsOfItsFamily) {
    Load(Place("Tray", "Type1", "[0, 0, 1]", 0.125f) + "," + Object("Gauze", "Type1", "[-1, 0, 1]") + "," +
         Object("Compress", "Type1", "[-1.2, 0, 1]") + "," + Object("Glove", "Type2", "[-1.4, 0, 1]"));
    host.Frame();
    // Selecting the place last is what inserts the objects, so they have to be selected before it.
    Select({"Gauze", "Glove", "Tray"});  // Compress stays unselected
    auto* tray = At<StoreSouilled>("Tray");
    ASSERT_EQ(tray->GetP_souilleds().size(), 1u);
    EXPECT_EQ(tray->GetP_souilleds()[0].get(), ObjectAt("Gauze"));
    EXPECT_TRUE(ObjectAt("Gauze")->IsStored);
    EXPECT_FALSE(ObjectAt("Gauze")->IsSelected()) << "deselected once laid out";
    EXPECT_LT(Vector3::Distance(Find("Gauze")->GetPosition(), Find("Tray")->GetPosition()), 0.1f);
    EXPECT_FALSE(ObjectAt("Glove")->IsStored);
    EXPECT_TRUE(ObjectAt("Glove")->IsSelected()) << "another family stays selected";
    EXPECT_FALSE(ObjectAt("Compress")->IsStored);
    EXPECT_EQ(Find("Compress")->GetPosition(), Vector3(-1.2f, 0, 1)) << "not moved";

    // Glove was still selected, so this select deselects it. Gauze was deselected when it was
    // stored, which leaves the place nothing to take.
    Select({"Glove", "Tray"});  // the place is selected again from no selection
    EXPECT_TRUE(tray->GetP_souilleds().empty()) << "the list is replaced, not extended";
}

TEST_F(StoreSouilledTest, ObjectsInsertedTogetherOrInTurnLieApartInsideThePlace) {
    struct Case {
        int first, second;  // objects of the first and of the second insertion
        float radius, size;
    };
    // The {3, 3} and {1, 5} cases check that a second insertion keeps clear of what the first one
    // stored; where `second` is 0, the second Insert finds nothing selected and must leave the
    // layout as it is.
    const Case cases[] = {{3, 0, 0.025f, 0.125f}, {6, 0, 0.025f, 0.125f}, {3, 3, 0.03f, 0.15f}, {1, 5, 0.02f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        // The position argument also carries an "euler" key, as Place pastes the text in
        // unchanged. The turn about y keeps the place level, so the objects are expected at y =
        // 0.8.
        Load(Place("Tray", "Type2", R"([0.5, 0.8, 2], "euler": [0, 30, 0])", c.size) + Row("A", "Type2", c.first, c.radius, 1) +
             Row("B", "Type2", c.second, c.radius, 1.5f));
        host.Frame();
        auto* tray = At<StoreSouilled>("Tray");
        for (SouilledObject* object : Family("A", c.first))
            object->SetSelected(true);
        // The first insertion deselects what it stores, so the one below takes in just the second
        // row.
        tray->Insert();
        for (SouilledObject* object : Family("B", c.second))
            object->SetSelected(true);
        tray->Insert();
        // Both rows are measured together, since objects of different insertions mustn't touch
        // either.
        std::vector<SouilledObject*> all = Family("A", c.first);
        for (SouilledObject* object : Family("B", c.second))
            all.push_back(object);
        ExpectLaidOut(all, *Find("Tray"), c.size);
    }
}

TEST_F(StoreSouilledTest, AnObjectAlreadyInAFreeSpotIsNotMoved) {
    // The object lies 0.05 from the middle of an empty place of 0.125, so its own position already
    // serves as a free spot.
    Load(Place("Tray", "Type1", "[0, 0, 1]", 0.125f) + "," + Object("Gauze", "Type1", "[0.05, 0, 1]"));
    ObjectAt("Gauze")->SetSelected(true);
    At<StoreSouilled>("Tray")->Insert();
    EXPECT_EQ(Find("Gauze")->GetPosition(), Vector3(0.05f, 0, 1));
    EXPECT_TRUE(ObjectAt("Gauze")->IsStored);
}

TEST_F(StoreSouilledTest, APlaceNoLargerThanTheObjectLeavesItAtTheLastDrawnPoint) {
    // The room for the centre is 0.02 - 0.05 = -0.03, so no point can fit. The search has to end
    // all the same and still store the object.
    Load(Place("Cup", "Type3", "[0, 0, 1]", 0.02f) + "," + Object("Swab", "Type3", "[-1, 0, 1]", R"(, "_size": 0.05)"));
    ObjectAt("Swab")->SetSelected(true);
    At<StoreSouilled>("Cup")->Insert();
    const Vector3 at = Find("Swab")->GetPosition();
    EXPECT_TRUE(ObjectAt("Swab")->IsStored);
    EXPECT_FALSE(ObjectAt("Swab")->IsSelected());
    // x and z are each checked against 0.03, the size of that negative room; 1e-6 allows for float
    // rounding.
    EXPECT_LE(std::abs(at.x), 0.03f + 1e-6f) << "drawn within the reversed range";
    EXPECT_LE(std::abs(at.z - 1), 0.03f + 1e-6f);
}

}  // namespace
