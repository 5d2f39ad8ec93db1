/*
 * Casts rays from a camera looking straight down at a small plane above a large one and checks
 * which are hit and in what order.
 */
#include "Platform/XR/ARRaycastManager.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/XR/ARPlane.h"

#include <gtest/gtest.h>

namespace {

TEST(ARRaycastManagerTest, HitsDetectedPlanesInsideTheirRectangleNearestFirst) {
    Host host;
    Screen::SetResolution(800, 600);
    Node* eye = Node::Create("AR Camera");
    eye->SetPosition({0, 1.5f, 0});
    eye->SetRotation(Quaternion::Euler(90, 0, 0));  // looking down
    auto* camera = eye->AddComponent<Camera>();
    auto* manager = Node::Create("Origin")->AddComponent<ARRaycastManager>();
    manager->arCamera = Ref<Camera>(camera);
    Node* floor = Node::Create("Floor");
    floor->AddComponent<ARPlane>()->size = {4, 4};
    Node* table = Node::Create("Table");
    table->SetPosition({0, 0.8f, 0});
    table->AddComponent<ARPlane>()->size = {0.5f, 0.5f};

    std::vector<ARRaycastHit> hits;
    // (400, 300) is the middle of the 800 x 600 screen, so the ray runs straight down through both
    // planes.
    ASSERT_TRUE(manager->Raycast({400, 300}, hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(&hits[0].trackable->GetNode(), table);
    // The camera is at height 1.5 and the table at 0.8, so the hit is 0.7 away; the floor, 1.5
    // away, comes second.
    EXPECT_NEAR(hits[0].distance, 0.7f, 1e-3f);
    EXPECT_EQ(&hits[1].trackable->GetNode(), floor);

    // Towards the screen's edge the ray misses the small table.
    ASSERT_TRUE(manager->Raycast({790, 300}, hits));
    // The list held two hits before: a new raycast replaces its contents.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0].trackable->GetNode(), floor);

    floor->SetActive(false);
    EXPECT_FALSE(manager->Raycast({790, 300}, hits));
    Screen::SetResolution(2400, 1080);
}

}  // namespace
