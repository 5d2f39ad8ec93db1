/*
 * Angle, projection and stepping operations on vectors, with early returns where a length is too
 * small to divide by.
 */
#include "Platform/Math/Vector3.h"

#include "Platform/Math/Mathf.h"

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f)
        return 0.0f;
    // Rounding can push the ratio just past 1, where acos would return NaN.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < Mathf::Epsilon)
        return zero();
    // Dividing by the squared length means onNormal need not be unit length.
    return onNormal * (Dot(vector, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    return vector - Project(vector, planeNormal);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float distance = toTarget.magnitude();
    // Returning the target itself prevents overshoot.
    if (distance <= maxDistanceDelta || distance == 0.0f)
        return target;
    return current + toTarget / distance * maxDistanceDelta;
}
