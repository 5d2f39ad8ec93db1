# Colliders, rigid bodies, raycasts and trigger notifications on Bullet. Bullet's headers stay in
# PhysicsWorld.cpp; they are system headers so that their own warnings don't stop the build.
find_package(Bullet REQUIRED)
target_sources(Platform PRIVATE
    Physics/BoxCollider.cpp Physics/BoxCollider.h
    Physics/CapsuleCollider.cpp Physics/CapsuleCollider.h
    Physics/Collider.cpp Physics/Collider.h
    Physics/MeshCollider.cpp Physics/MeshCollider.h
    Physics/Physics.cpp Physics/Physics.h
    Physics/PhysicsWorld.cpp Physics/PhysicsWorld.h
    Physics/RaycastHit.h
    Physics/Rigidbody.cpp Physics/Rigidbody.h
    Physics/SphereCollider.cpp Physics/SphereCollider.h)
target_include_directories(Platform SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
target_link_libraries(Platform PRIVATE ${BULLET_LIBRARIES})
