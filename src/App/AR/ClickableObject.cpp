/*
 * Polls for a new first touch in each update and turns it into a ray from the main camera;
 * OnClickEvent is raised when that ray's hit is on this node. OnClick raises the same event with
 * no touch or ray test, so listeners can't tell the two paths apart.
 */
#include "App/AR/ClickableObject.h"

#include "Platform/Core/Node.h"
#include "Platform/Input/Input.h"
#include "Platform/Log/Debug.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Serialization/TypeRegistry.h"

void ClickableObject::OnClick() {
    Debug::Log("Clicked");
    OnClickEvent.Invoke();
}

// Writes screenPos only when it returns true; on false the caller's value is untouched.
bool ClickableObject::IsClickedThisFrame(Vector3& screenPos) const {
    if (Input::touchCount() < 1)
        return false;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Began)
        return false;
    screenPos = {touch.position.x, touch.position.y, 0.0f};
    return true;
}

void ClickableObject::Update() {
    Vector3 screenPos;
    if (!IsClickedThisFrame(screenPos))
        return;
    Camera* camera = Camera::main();
    if (!camera)
        return;
    RaycastHit hit;
    // The ray must hit before the node is looked at, and nodes are compared by address, so a
    // collider of another node in front takes the touch.
    if (!Physics::Raycast(camera->ScreenPointToRay(screenPos), hit) || hit.node() != &GetNode())
        return;
    Debug::Log("Clicked " + GetNode().GetName());
    OnClickEvent.Invoke();
}

void RegisterClickableObject(TypeRegistry& registry) {
    registry.Register<ClickableObject>("ClickableObject")
        .Describe("Turns a touch on its node's collider into `OnClickEvent`.")
        .Fields(VONTRA_FIELDS(OnClickEvent))
        .Method("OnClick", &ClickableObject::OnClick);
}
