#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Variant.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Component;
class Object;
struct ValueCodec;

/// A field of a registered type.
struct FieldInfo {
    std::string name;
    const ValueCodec* codec = nullptr;
    std::function<void*(Object&)> access;
};

/// An operation a scene or a play script may call by name.
struct MethodInfo {
    std::string name;
    std::vector<std::string> parameterKinds;
    /// Converts the arguments and calls; an error saying why when they don't fit, none when the
    /// call ran.
    std::function<Error(Object&, std::span<const Variant>)> invoke;
    int Arity() const { return static_cast<int>(parameterKinds.size()); }
};

/// A read-only value of an object (for play-script conditions).
struct PropertyInfo {
    std::string name;
    std::function<Variant(const Object&)> get;
};

/// What the registry knows of a type: its names, base, factory, fields and operations.
struct TypeInfo {
    std::string name;
    std::string fullName;
    /// One line saying what the type is for, as its header says it.
    std::string description;
    /// The source file that registered the type.
    std::string sourceFile;
    /// The registered base type; resolved when first needed, so that a type may register before
    /// its base. Null for Node and Component.
    const TypeInfo* Base() const;
    std::type_index baseType = typeid(void);
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types and Node
    std::function<bool(const Object&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<PropertyInfo> properties;

    /// These search the bases too.
    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName, int arity) const;
    bool HasMethod(std::string_view methodName) const;
    const PropertyInfo* FindProperty(std::string_view propertyName) const;
    bool IsA(const TypeInfo& other) const;
    int Depth() const;

private:
    mutable const TypeInfo* _base = nullptr;  // found on first use
};
