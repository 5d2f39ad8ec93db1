# Vectors, quaternions, matrices, colours, rectangles and rays.
target_sources(Platform PRIVATE
    Math/Color.cpp Math/Color.h
    Math/Mathf.h
    Math/Matrix4x4.cpp Math/Matrix4x4.h
    Math/Pose.h
    Math/Quaternion.cpp Math/Quaternion.h
    Math/Ray.h
    Math/Rect.h
    Math/Vector2.h
    Math/Vector3.cpp Math/Vector3.h)
