#include "Platform/Core/Operations.h"

#include "Platform/Core/Object.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <string>

bool InvokeOperation(Object& target, std::string_view operation, std::span<const Variant> arguments) {
    const TypeInfo* type = TypeRegistry::Instance().FindFor(target);
    const MethodInfo* method = type ? type->FindMethod(operation, static_cast<int>(arguments.size())) : nullptr;
    if (!method) {
        Debug::LogError("No operation " + std::string(operation) + " with " + std::to_string(arguments.size()) +
                        " arguments on " + (type ? type->name : std::string("an unregistered type")) + " of " +
                        target.GetName());
        return false;
    }
    std::string error;
    if (!method->invoke(target, arguments, error)) {
        Debug::LogError("Operation " + std::string(operation) + " of " + target.GetName() + ": " + error);
        return false;
    }
    return true;
}
