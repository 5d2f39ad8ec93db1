/*
 * Checks that QRHighPrecision moves its origin node to the mean of the anchors and turns it when
 * there are exactly three. One test changes the anchor list between frames, from three to four to
 * none, and reads the origin after each change.
 */
#include "App/AR/QRHighPrecision.h"

#include "App/TouchScene.h"

#include <cmath>

namespace {

using namespace AppTesting;

TEST_F(TouchFixture, QRHighPrecisionAveragesItsAnchorsAndTurnsOnlyWithThree) {
    Load(R"({"name": "Origin", "position": [5, 5, 5]},
            {"name": "A0", "position": [0, 0, 0]}, {"name": "A1", "position": [0, 1, 0]}, {"name": "A2", "position": [1, 0, 0]},
            {"name": "A3", "position": [1, 1, 0]},
            {"name": "Three", "components": [{"type": "QRHighPrecision", "p_origine": "/Origin", "anchors": ["/A0", "/A1", "/A2"]}]})");
    auto* precision = At<QRHighPrecision>("Three");
    Node* origin = Find("Origin");
    host.Frame();
    // The mean of (0, 0, 0), (0, 1, 0) and (1, 0, 0).
    EXPECT_EQ(origin->GetPosition(), Vector3(1 / 3.0f, 1 / 3.0f, 0));
    // (a1 − a0) × (a2 − a0) = (0, 1, 0) × (1, 0, 0) = (0, 0, −1); up is (0, 1, 0).
    EXPECT_NEAR(origin->Forward().z, -1.0f, 1e-5f);
    EXPECT_NEAR(origin->Up().y, 1.0f, 1e-5f);

    // Back to facing +z, so a turn made with four anchors would show.
    origin->SetRotation(Quaternion::identity());
    precision->anchors.emplace_back(Find("A3"));
    host.Frame();
    // The fourth anchor completes a unit square, whose centre is (0.5, 0.5, 0).
    EXPECT_EQ(origin->GetPosition(), Vector3(0.5f, 0.5f, 0));
    EXPECT_NEAR(origin->Forward().z, 1.0f, 1e-5f) << "four anchors: not turned";

    precision->anchors.clear();
    // Several frames, so that a warning repeated per frame would be counted more than once.
    host.RunFrames(3);
    EXPECT_EQ(origin->GetPosition(), Vector3(0.5f, 0.5f, 0)) << "no anchors: stays, no undefined position";
    EXPECT_TRUE(std::isfinite(origin->GetPosition().x));
    EXPECT_EQ(log.Count("no anchors"), 1) << "warned once";
}

}  // namespace
