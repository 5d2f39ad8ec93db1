#include "Platform/Core/Operations.h"

#include "Platform/Core/Object.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <string>

bool InvokeOperation(Object& target, std::string_view operation, std::span<const Variant> arguments) {
    const TypeInfo* type = TypeRegistry::Instance().FindFor(target);
    const int arity = static_cast<int>(arguments.size());
    // Operations of one name and arity are overloads: the first, from the object's own type
    // towards its bases, whose parameters take the arguments runs (an unconvertible argument
    // calls nothing, so trying the next one is safe).
    std::string error;
    bool found = false;
    for (const TypeInfo* t = type; t; t = t->Base())
        for (const MethodInfo& method : t->methods) {
            if (method.name != operation || method.Arity() != arity)
                continue;
            Error attempt = method.invoke(target, arguments);
            if (!attempt)
                return true;
            if (!found)
                error = std::move(attempt.message);
            found = true;
        }
    if (!found) {
        Debug::LogError("No operation " + std::string(operation) + " with " + std::to_string(arguments.size()) +
                        " arguments on " + (type ? type->name : std::string("an unregistered type")) + " of " +
                        target.GetName());
        return false;
    }
    Debug::LogError("Operation " + std::string(operation) + " of " + target.GetName() + ": " + error);
    return false;
}
