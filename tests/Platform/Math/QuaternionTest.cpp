/*
 * Pins down the conventions of Quaternion: the order of Euler angles, the direction of turns and
 * the results for degenerate input. Most checks rotate a known axis and compare the resulting
 * vector within a tolerance, which avoids depending on the sign of the quaternion itself.
 */
#include "Platform/Math/Quaternion.h"

#include "Platform/Math/Mathf.h"

#include <gtest/gtest.h>

namespace {

// Compares each component separately, so a failure shows which axis is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(90, 90, 0);
    // x by 90 turns forward into down; y by 90 then turns down into down.
    ExpectNear(q * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // The rightmost factor acts on a vector first, so this product turns about z, then x, then y.
    Quaternion zxy = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10);
    EXPECT_EQ(Quaternion::Euler(20, 30, 10), zxy);
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    const Vector3 kAngles[] = {{10, 20, 30}, {350, 5, 270}, {45, 180, 90}, {0, 0, 0}, {80, 300, 1}};
    for (Vector3 angles : kAngles) {
        SCOPED_TRACE(testing::Message() << angles.x << "," << angles.y << "," << angles.z);
        Quaternion q = Quaternion::Euler(angles);
        // Rotations are compared, not angles, because different angle triples can describe the
        // same rotation.
        EXPECT_EQ(Quaternion::Euler(q.eulerAngles()), q);
    }
    // With x at 90 the y and z turns share one axis, so only their combination is determined; the
    // expected split gives all of it to y. The tolerance is wider here.
    ExpectNear(Quaternion::Euler(90, 40, 0).eulerAngles(), {90, 40, 0}, 1e-2f);
}

TEST(QuaternionTest, LookRotationPointsForwardWithUpInPlane) {
    Vector3 forward = Vector3(1, 0, 1).normalized();
    Quaternion q = Quaternion::LookRotation(forward, Vector3::up());
    ExpectNear(q * Vector3::forward(), forward);
    ExpectNear(q * Vector3::up(), Vector3::up());
    // A zero vector has no direction to look in, so the result is no rotation.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Looking along the up vector leaves the roll open, so only the forward direction is checked.
    ExpectNear(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(QuaternionTest, AngleSlerpAndInverse) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 70, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 60.0f, 1e-3f);
    // A quarter of the 60 degrees between a and b.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 15.0f, 1e-3f);
    // A factor above 1 is clamped and ends at b.
    EXPECT_EQ(Quaternion::Slerp(a, b, 2.0f), b);
    EXPECT_EQ(a * Quaternion::Inverse(a), Quaternion::identity());
    // q and -q are the same rotation: the angle between them is 0.
    EXPECT_NEAR(Quaternion::Angle(a, {-a.x, -a.y, -a.z, -a.w}), 0.0f, 1e-4f);
}

TEST(QuaternionTest, FromToAndAngleAxis) {
    Quaternion q = Quaternion::FromToRotation(Vector3::right(), Vector3::forward());
    ExpectNear(q * Vector3::right(), Vector3::forward());
    // Opposite vectors have a zero cross product and so no unique axis to turn about.
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
    float degrees;
    Vector3 axis;
    Quaternion::AngleAxis(30, Vector3::up()).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 30.0f, 1e-3f);
    ExpectNear(axis, Vector3::up());
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3(1, 1, 0)), 45.0f, 1e-3f);
}

}  // namespace
