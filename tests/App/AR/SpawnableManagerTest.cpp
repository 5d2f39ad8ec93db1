/*
 * Checks how SpawnableManager clicks objects tagged Spawnable when they are touched. The scene has
 * a tagged drill, an untagged crate and an upright plane behind them. Both objects also carry a
 * ClickableObject that reacts to the same touch by itself, so the counters mix its click with the
 * manager's. The tests separate the two by removing the plane, touching the untagged crate or
 * using the mouse without a touch.
 */
#include "App/AR/SpawnableManager.h"

#include "App/AR/ClickableObject.h"
#include "App/TouchScene.h"
#include "Platform/XR/ARPlane.h"

namespace {

using namespace AppTesting;

class SpawnableManagerTest : public TouchFixture {
protected:
    SpawnableManagerTest() {
        Load(R"({"name": "AR Camera", "components": [{"type": "Camera"}, {"type": "ARRaycastManager"}]},
                {"name": "Drill", "tag": "Spawnable", "position": [0, 0, 4], "components": [{"type": "BoxCollider"}, {"type": "ClickableObject"}]},
                {"name": "Crate", "position": [2, 0, 4], "components": [{"type": "BoxCollider"}, {"type": "ClickableObject"}]},
                {"name": "Wall", "position": [0, 0, 6], "euler": [-90, 0, 0], "components": [{"type": "ARPlane", "size": [10, 10]}]},
                {"name": "Spawner", "components": [{"type": "SpawnableManager", "arCam": "/AR Camera#Camera",
                    "m_RaycastManager": "/AR Camera#ARRaycastManager"}]})");
        manager = At<SpawnableManager>("Spawner");
        At<ClickableObject>("Drill")->OnClickEvent.AddListener(this, "drill", [this] { ++drillClicks; });
        At<ClickableObject>("Crate")->OnClickEvent.AddListener(this, "crate", [this] { ++crateClicks; });
        host.Frame();
    }

    SpawnableManager* manager = nullptr;
    int drillClicks = 0;
    int crateClicks = 0;
};

TEST_F(SpawnableManagerTest, ATapOverAPlaneAndASpawnableClicksItTwice) {
    // The drill's own ClickableObject clicks once more on its own; count the manager's OnClick lines.
    TouchFrame(ScreenPointOf(*Find("Drill")), TouchPhase::Began);
    EXPECT_EQ(log.Count("Click"), 1 + 2 + 2) << "\"Clicked Drill\", then \"Click\" and \"Clicked\" twice";
    // One click from the drill's own component and two from the manager: one for the plane hit,
    // one for the pointer button.
    EXPECT_EQ(drillClicks, 3);
    EXPECT_EQ(manager->spawnedObject.get(), Find("Drill"));
}

TEST_F(SpawnableManagerTest, WithoutAPlaneBehindOnlyThePointerButtonCountsAndUntaggedObjectsNever) {
    // Without the wall the ray meets no plane, which removes one of the manager's two clicks: 3
    // becomes 2.
    Find("Wall")->SetActive(false);
    TouchFrame(ScreenPointOf(*Find("Drill")), TouchPhase::Began);
    EXPECT_EQ(drillClicks, 2) << "its own click and the manager's pointer-button click";
    // The crate has a collider and a ClickableObject just like the drill, so the missing tag is
    // what keeps the manager from clicking it.
    TouchFrame(ScreenPointOf(*Find("Crate")), TouchPhase::Began);
    EXPECT_EQ(crateClicks, 1) << "only its own clickable: it is not tagged Spawnable";
}

TEST_F(SpawnableManagerTest, WithoutTouchesNothingHappensEvenWithTheMouseButtonDown) {
    // The pointer is on the drill with the button down, yet the manager needs a touch before it
    // looks at either.
    host.Inputs().FeedMousePosition(ScreenPointOf(*Find("Drill")));
    host.Inputs().FeedMouseButton(0, true);
    host.Frame();
    EXPECT_EQ(drillClicks, 0);
    // No object was picked, so the reference is still empty.
    EXPECT_FALSE(manager->spawnedObject);
}

}  // namespace
