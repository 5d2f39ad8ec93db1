#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Serialization/TypeBuilder.h"

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Node;

/// Every type that scenes may name, with its fields and operations. Types register with one
/// short description next to the type; each library registers its types once.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    /// Registers `T` under its short name (and its dotted full name, if given). The source file
    /// that registers it says which part of the code it belongs to (for the type reference).
    template <typename T>
    TypeBuilder<T> Register(std::string name, std::string fullName = {},
                            std::source_location where = std::source_location::current()) {
        TypeInfo& info = Add(std::move(name), std::move(fullName), typeid(T));
        info.sourceFile = where.file_name();
        info.isInstance = [](const Object& object) { return dynamic_cast<const T*>(&object) != nullptr; };
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>)
            info.baseType = typeid(Component);  // until Base<B>() names a nearer one
        return TypeBuilder<T>(info);
    }

    /// By short or full name.
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <typename T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    /// The most derived registered type the object is an instance of.
    const TypeInfo* FindFor(const Object& object) const;
    std::vector<const TypeInfo*> All() const;
    /// What is wrong with the registrations: each type whose named base is not registered.
    std::vector<std::string> Problems() const;

private:
    TypeInfo& Add(std::string name, std::string fullName, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> _types;
};

/// The class's name without its namespaces ("DirtyCube"), for a type not registered yet.
std::string ClassNameOf(const std::type_info& type);

template <typename T>
std::string CodecOf<Ref<T>>::TypeNameFor() {
    if constexpr (std::is_same_v<T, Node>) {
        return "node";
    } else {
        const TypeInfo* info = TypeRegistry::Instance().Find<T>();
        return info ? info->name : ClassNameOf(typeid(T));
    }
}

/// The object itself when its registered type satisfies `has`; for a node that doesn't, its first
/// component whose type does (a node passes a call on to its components); else null.
Object* ObjectOrComponentWith(Object& object, const std::function<bool(const TypeInfo&)>& has);
