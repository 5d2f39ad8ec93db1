/*
 * Keeps the registered types in one list and answers lookups by name, by C++ type and by live
 * object. Member searches climb from a type through Base(), which asks the registry for the type
 * behind `baseType`, so a declaration nearer to the starting type is found before one further up.
 * Lookups scan in registration order and hand out pointers to entries the registry owns.
 */
#include "Platform/Serialization/TypeRegistry.h"

#include "Platform/Core/Node.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free must release it. On failure
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Null means either that no base was named or that the named one is not registered yet; Problems()
// tells these apart through `baseType`.
const TypeInfo* TypeInfo::Base() const {
    // Not cached while missing: a base that registers later is found then.
    if (!_base && baseType != typeid(void))
        _base = TypeRegistry::Instance().Find(baseType);
    return _base;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        for (const FieldInfo& field : type->fields)
            if (field.name == fieldName)
                return &field;
    return nullptr;
}

// Arity is part of the match, so a derived one-argument method doesn't hide a base's method of the
// same name without arguments.
const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, int arity) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        for (const MethodInfo& method : type->methods)
            if (method.name == methodName && method.Arity() == arity)
                return &method;
    return nullptr;
}

bool TypeInfo::HasMethod(std::string_view methodName) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        for (const MethodInfo& method : type->methods)
            if (method.name == methodName)
                return true;
    return false;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view propertyName) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        for (const PropertyInfo& property : type->properties)
            if (property.name == propertyName)
                return &property;
    return nullptr;
}

// Compares addresses, which works because Add keeps one entry per C++ type. A type is itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        if (type == &other)
            return true;
    return false;
}

// Counts the bases above the type: 0 for a root, 1 for a type directly on it. FindFor ranks
// candidates by this.
int TypeInfo::Depth() const {
    int depth = 0;
    for (const TypeInfo* type = Base(); type; type = type->Base())
        ++depth;
    return depth;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::string fullName, std::type_index type) {
    for (auto& existing : _types)
        if (existing->type == type) {
            // Registering again replaces the description (libraries register once; tests may repeat).
            *existing = TypeInfo{};
            // The entry is overwritten in place, so pointers to it, including those cached by
            // derived types, stay valid. The reset also cleared `type`, which must be set again
            // for later lookups to find the entry.
            existing->name = std::move(name);
            existing->fullName = std::move(fullName);
            existing->type = type;
            return *existing;
        }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->fullName = std::move(fullName);
    info->type = type;
    // Entries live behind unique_ptr, so their addresses survive the vector's growth.
    _types.push_back(std::move(info));
    return *_types.back();
}

// On a name clash the earliest registration wins.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (const auto& type : _types)
        if (type->name == name || (!type->fullName.empty() && type->fullName == name))
            return type.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    for (const auto& info : _types)
        if (info->type == type)
            return info.get();
    return nullptr;
}

// The object's own type information comes first, then an exact class match. An unregistered class
// falls to the deepest registered type it is an instance of: depth 2 beats depth 1, and a tie
// keeps the earlier entry.
const TypeInfo* TypeRegistry::FindFor(const Object& object) const {
    if (const auto* component = dynamic_cast<const Component*>(&object); component && component->GetTypeInfo())
        return component->GetTypeInfo();
    if (const TypeInfo* exact = Find(std::type_index(typeid(object))))
        return exact;
    const TypeInfo* best = nullptr;
    for (const auto& type : _types)
        if (type->isInstance && type->isInstance(object) && (!best || type->Depth() > best->Depth()))
            best = type.get();
    return best;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    for (const auto& type : _types)
        all.push_back(type.get());
    return all;
}

// Meaningful once registration is complete; before that, a base still to come is reported too.
std::vector<std::string> TypeRegistry::Problems() const {
    std::vector<std::string> problems;
    for (const auto& type : _types)
        if (type->baseType != typeid(void) && !type->Base())
            problems.push_back(type->name + " names a base type that is not registered (" + type->baseType.name() + ")");
    return problems;
}

// Only the node's own components are tried, in their order and not those of its children; ones
// awaiting destruction are skipped.
Object* ObjectOrComponentWith(Object& object, const std::function<bool(const TypeInfo&)>& has) {
    auto fits = [&has](Object& candidate) {
        const TypeInfo* type = TypeRegistry::Instance().FindFor(candidate);
        return type && has(*type);
    };
    if (fits(object))
        return &object;
    if (auto* node = dynamic_cast<Node*>(&object))
        for (const auto& component : node->Components())
            if (!component->IsDestroyPending() && fits(*component))
                return component.get();
    return nullptr;
}
