#include "Platform/Core/Object.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> g_nextInstanceId{1};

}  // namespace

Object::Object() : _slot(std::make_shared<ObjectSlot>(ObjectSlot{this})), _instanceId(g_nextInstanceId++) {}

Object::~Object() { _slot->object = nullptr; }

std::string_view ObjectNameForLog(const Object* context) {
    if (!context)
        return {};
    return context->GetName();
}
