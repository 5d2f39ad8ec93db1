/*
 * Gives each object its id and the shared slot that Refs read, and routes destruction requests to
 * a runner or straight to Lifecycle.
 */
#include "Platform/Core/Object.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Lifecycle.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneRunner.h"

#include <atomic>

namespace {

// Atomic, so objects built on different threads still draw distinct ids.
std::atomic<std::uint64_t> g_nextInstanceId{1};

Node* NodeOf(Object& object) {
    if (auto* node = dynamic_cast<Node*>(&object))
        return node;
    if (auto* component = dynamic_cast<Component*>(&object))
        return &component->GetNode();
    return nullptr;
}

}  // namespace

Object::Object() : _slot(std::make_shared<ObjectSlot>(ObjectSlot{this})), _instanceId(g_nextInstanceId++) {}

// Refs share ownership of the slot, so it can outlive the object and read null.
Object::~Object() { _slot->object = nullptr; }

void Object::Destroy(Object* object) {
    if (!object)
        return;
    Node* node = NodeOf(*object);
    SceneRunner* runner = node ? SceneRunner::Of(*node) : SceneRunner::Current();
    // Marking comes before queueing, since QueueDestroy expects an object already marked pending.
    if (!Lifecycle::MarkDestroyPending(*object))
        return;
    if (runner)
        runner->QueueDestroy(*object);
    else
        Lifecycle::DestroyNow(*object);
}

void Object::DontDestroyOnLoad(Object* object) {
    Node* node = object ? NodeOf(*object) : nullptr;
    if (!node)
        return;
    // The whole tree is kept, not just the given node, because MoveRootHere accepts only roots.
    Node* root = node->GetRoot();
    if (SceneRunner* runner = SceneRunner::Of(*root))
        runner->PersistentScene().MoveRootHere(*root);
}

std::string_view ObjectNameForLog(const Object* context) {
    if (!context)
        return {};
    return context->GetName();
}
