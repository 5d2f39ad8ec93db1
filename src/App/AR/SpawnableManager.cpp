/*
 * Turns screen input into clicks: Update builds a ray from the first touch, and
 * ClickSpawnableAlong casts it and calls the object it meets.
 */
#include "App/AR/SpawnableManager.h"

#include "App/AR/ClickableObject.h"
#include "Platform/Core/Node.h"
#include "Platform/Input/Input.h"
#include "Platform/Log/Debug.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Serialization/TypeRegistry.h"

void SpawnableManager::Update() {
    if (Input::touchCount() < 1 || !arCam)
        return;
    const Touch touch = Input::GetTouch(0);
    const Ray ray = arCam->ScreenPointToRay({touch.position.x, touch.position.y, 0.0f});
    // The plane raycast comes before the phase test, so it runs in each frame with a touch, not
    // just the first.
    if (m_RaycastManager && m_RaycastManager->Raycast(touch.position, m_Hits) && touch.phase == TouchPhase::Began)
        ClickSpawnableAlong(ray);
    if (Input::GetMouseButtonDown(0))
        ClickSpawnableAlong(ray);
}

void SpawnableManager::ClickSpawnableAlong(const Ray& ray) {
    RaycastHit hit;
    // The hit is read only after the cast succeeded.
    if (!Physics::Raycast(ray, hit) || !hit.node()->CompareTag("Spawnable"))
        return;
    Debug::Log("Click");
    // Remembered even when the node turns out to have no ClickableObject.
    spawnedObject = Ref<Node>(hit.node());
    if (ClickableObject* clickable = hit.node()->GetComponent<ClickableObject>())
        clickable->OnClick();
    else
        Debug::LogWarning("SpawnableManager: \"" + hit.node()->GetName() + "\" has no ClickableObject");
}

void RegisterSpawnableManager(TypeRegistry& registry) {
    registry.Register<SpawnableManager>("SpawnableManager")
        .Describe("Forwards taps on nodes tagged \"Spawnable\" to their clickable object.")
        .Fields(VONTRA_FIELDS(arCam, m_RaycastManager, spawnedObject));
}
