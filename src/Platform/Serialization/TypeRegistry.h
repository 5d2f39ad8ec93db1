#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Core/Variant.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

class Node;
class ReadContext;
class NodeTemplate;
struct TypeInfo;

/// How one kind of field value is read from a scene, written back, and set from an operation
/// argument. Reading reports a bad value through the context, which stops the load.
struct ValueCodec {
    std::string kind;  // for messages: "a flag (true or false)", "a list of …"
    std::function<void(const nlohmann::json& value, void* field, ReadContext& context)> read;
    std::function<void(const void* field, nlohmann::json& out)> write;
    std::function<bool(const Variant& value, void* field)> assign;  // may be empty
};

/// Which objects a reference field accepts.
struct ReferenceTarget {
    std::string typeName;                              // for messages
    bool isNode = false;                               // a node rather than a component
    std::function<Object*(Object&)> cast;              // null when the object doesn't fit
};

// Codecs of the value kinds; defined for the basic kinds in TypeRegistry.cpp.
template <typename T, typename = void>
struct CodecOf;

#define VONTRA_DECLARE_CODEC(T)                  \
    template <>                                  \
    struct CodecOf<T> {                          \
        static const ValueCodec& Get();          \
    }
VONTRA_DECLARE_CODEC(bool);
VONTRA_DECLARE_CODEC(int);
VONTRA_DECLARE_CODEC(unsigned int);
VONTRA_DECLARE_CODEC(long long);
VONTRA_DECLARE_CODEC(float);
VONTRA_DECLARE_CODEC(double);
VONTRA_DECLARE_CODEC(std::string);
VONTRA_DECLARE_CODEC(Vector2);
VONTRA_DECLARE_CODEC(Vector3);
VONTRA_DECLARE_CODEC(Quaternion);
VONTRA_DECLARE_CODEC(Color);
VONTRA_DECLARE_CODEC(Color32);
VONTRA_DECLARE_CODEC(NodeTemplate);
#undef VONTRA_DECLARE_CODEC

namespace Codecs {
ValueCodec MakeReference(ReferenceTarget target, std::function<void(void* field, Object* object)> set,
                         std::function<Object*(const void* field)> get);
ValueCodec MakeList(const ValueCodec& element, std::function<void(void* field, std::size_t size)> resize,
                    std::function<void*(void* field, std::size_t index)> at,
                    std::function<std::size_t(const void* field)> size);
ValueCodec MakeEvent(std::size_t argumentCount, bool dynamicAllowed,
                     std::function<void(void* field, PersistentCall call)> add,
                     std::function<const std::vector<PersistentCall>*(const void* field)> calls);
ValueCodec MakeEnum(std::string enumName, const std::vector<std::pair<std::string, int>>* names,
                    std::function<void(void* field, int value)> set, std::function<int(const void* field)> get);
}  // namespace Codecs

/// Names of an enumeration's values for scene files (otherwise they are read as integers).
template <typename E>
struct EnumNames {
    static inline std::vector<std::pair<std::string, int>> names;
    static inline std::string name = "enumeration";
};

template <typename T>
struct CodecOf<Ref<T>> {
    static const ValueCodec& Get() {
        static const ValueCodec codec = Codecs::MakeReference(
            ReferenceTarget{TypeNameFor(), std::is_same_v<T, Node>,
                            [](Object& object) -> Object* {
                                T* match = dynamic_cast<T*>(&object);
                                return match ? static_cast<Object*>(match) : nullptr;
                            }},
            [](void* field, Object* object) {
                *static_cast<Ref<T>*>(field) = object ? Ref<T>(dynamic_cast<T*>(object)) : Ref<T>();
            },
            [](const void* field) -> Object* { return static_cast<const Ref<T>*>(field)->get(); });
        return codec;
    }
    static std::string TypeNameFor();
};

template <typename T>
struct CodecOf<std::vector<T>> {
    static_assert(!std::is_same_v<T, bool>, "use std::vector<char> or a record for lists of flags");
    static const ValueCodec& Get() {
        static const ValueCodec codec = Codecs::MakeList(
            CodecOf<T>::Get(), [](void* field, std::size_t size) { static_cast<std::vector<T>*>(field)->resize(size); },
            [](void* field, std::size_t index) -> void* { return &(*static_cast<std::vector<T>*>(field))[index]; },
            [](const void* field) { return static_cast<const std::vector<T>*>(field)->size(); });
        return codec;
    }
};

template <typename... Args>
struct CodecOf<Event<Args...>> {
    static const ValueCodec& Get() {
        static const ValueCodec codec = Codecs::MakeEvent(
            sizeof...(Args), (VariantConversion<std::decay_t<Args>>::supported && ...),
            [](void* field, PersistentCall call) { static_cast<Event<Args...>*>(field)->AddPersistentCall(std::move(call)); },
            [](const void* field) { return &static_cast<const Event<Args...>*>(field)->PersistentCalls(); });
        return codec;
    }
};

template <typename E>
struct CodecOf<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const ValueCodec& Get() {
        static const ValueCodec codec = Codecs::MakeEnum(
            EnumNames<E>::name, &EnumNames<E>::names,
            [](void* field, int value) { *static_cast<E*>(field) = static_cast<E>(value); },
            [](const void* field) { return static_cast<int>(*static_cast<const E*>(field)); });
        return codec;
    }
};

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
    /// Converts the arguments and calls; false with `error` set when they don't fit.
    std::function<bool(Object&, std::span<const Variant>, std::string& error)> invoke;
    int arity() const { return static_cast<int>(parameterKinds.size()); }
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
    const TypeInfo* base = nullptr;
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
};

/// Conversion of an operation argument to a parameter type.
template <typename P, typename = void>
struct ArgumentConversion {
    static constexpr bool supported = false;
};

std::optional<bool> VariantToBool(const Variant& value);
std::optional<int> VariantToInt(const Variant& value);
std::optional<float> VariantToFloat(const Variant& value);
std::optional<std::string> VariantToString(const Variant& value);

template <>
struct ArgumentConversion<bool> {
    static constexpr const char* kind = "a flag";
    static std::optional<bool> From(const Variant& v) { return VariantToBool(v); }
};
template <>
struct ArgumentConversion<int> {
    static constexpr const char* kind = "an integer";
    static std::optional<int> From(const Variant& v) { return VariantToInt(v); }
};
template <>
struct ArgumentConversion<unsigned int> {
    static constexpr const char* kind = "a non-negative integer";
    static std::optional<unsigned int> From(const Variant& v) {
        std::optional<int> i = VariantToInt(v);
        return i && *i >= 0 ? std::optional<unsigned int>(static_cast<unsigned int>(*i)) : std::nullopt;
    }
};
template <>
struct ArgumentConversion<float> {
    static constexpr const char* kind = "a number";
    static std::optional<float> From(const Variant& v) { return VariantToFloat(v); }
};
template <>
struct ArgumentConversion<double> {
    static constexpr const char* kind = "a number";
    static std::optional<double> From(const Variant& v) {
        std::optional<float> f = VariantToFloat(v);
        return f ? std::optional<double>(*f) : std::nullopt;
    }
};
template <>
struct ArgumentConversion<std::string> {
    static constexpr const char* kind = "a text";
    static std::optional<std::string> From(const Variant& v) { return VariantToString(v); }
};
template <typename E>
struct ArgumentConversion<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kind = "an enumeration value";
    static std::optional<E> From(const Variant& v) {
        if (std::optional<int> i = VariantToInt(v))
            return static_cast<E>(*i);
        if (const auto* text = std::get_if<std::string>(&v))
            for (const auto& [name, value] : EnumNames<E>::names)
                if (name == *text)
                    return static_cast<E>(value);
        return std::nullopt;
    }
};
template <typename T>
struct ArgumentConversion<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr const char* kind = "an object";
    static std::optional<T*> From(const Variant& v) {
        if (const auto* ref = std::get_if<Ref<Object>>(&v))
            if (T* match = dynamic_cast<T*>(ref->get()))
                return match;
        if (std::holds_alternative<std::monostate>(v))
            return static_cast<T*>(nullptr);
        return std::nullopt;
    }
};
template <typename T>
struct ArgumentConversion<Ref<T>> {
    static constexpr const char* kind = "an object";
    static std::optional<Ref<T>> From(const Variant& v) {
        std::optional<T*> raw = ArgumentConversion<T*>::From(v);
        return raw ? std::optional<Ref<T>>(Ref<T>(*raw)) : std::nullopt;
    }
};

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <typename B>
    TypeBuilder& Base();

    template <typename M>
    TypeBuilder& Field(std::string name, M T::*member) {
        _info.fields.push_back(FieldInfo{std::move(name), &CodecOf<M>::Get(), [member](Object& object) -> void* {
                                             return &(static_cast<T&>(AsT(object)).*member);
                                         }});
        return *this;
    }

    template <typename R, typename... P>
    TypeBuilder& Method(std::string name, R (T::*method)(P...)) {
        AddMethod<R, P...>(std::move(name), [method](T& self, P... args) { return (self.*method)(args...); });
        return *this;
    }
    template <typename R, typename... P>
    TypeBuilder& Method(std::string name, R (T::*method)(P...) const) {
        AddMethod<R, P...>(std::move(name), [method](T& self, P... args) { return (self.*method)(args...); });
        return *this;
    }

    template <typename R>
    TypeBuilder& Property(std::string name, R (T::*getter)() const) {
        _info.properties.push_back(PropertyInfo{std::move(name), [getter](const Object& object) -> Variant {
                                                    const T& self = static_cast<const T&>(AsT(const_cast<Object&>(object)));
                                                    return ToVariant((self.*getter)());
                                                }});
        return *this;
    }

private:
    static T& AsT(Object& object) { return *dynamic_cast<T*>(&object); }

    template <typename R>
    static Variant ToVariant(const R& value) {
        using V = std::decay_t<R>;
        if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                      std::is_same_v<V, std::string>)
            return value;
        else if constexpr (std::is_same_v<V, double>)
            return static_cast<float>(value);
        else if constexpr (std::is_enum_v<V>)
            return static_cast<int>(value);
        else if constexpr (std::is_integral_v<V>)
            return static_cast<int>(value);
        else
            return Variant{};
    }

    template <typename R, typename... P, typename F>
    void AddMethod(std::string name, F call) {
        MethodInfo method;
        method.name = std::move(name);
        method.parameterKinds = {std::string(ArgumentConversion<std::decay_t<P>>::kind)...};
        method.invoke = [call](Object& object, std::span<const Variant> arguments, std::string& error) -> bool {
            if (arguments.size() != sizeof...(P)) {
                error = "takes " + std::to_string(sizeof...(P)) + " arguments, got " + std::to_string(arguments.size());
                return false;
            }
            return Call<P...>(call, AsT(object), arguments, error, std::index_sequence_for<P...>{});
        };
        _info.methods.push_back(std::move(method));
    }

    template <typename... P, typename F, std::size_t... I>
    static bool Call(F& call, T& self, std::span<const Variant> arguments, std::string& error, std::index_sequence<I...>) {
        std::tuple<std::optional<std::decay_t<P>>...> converted{ArgumentConversion<std::decay_t<P>>::From(arguments[I])...};
        bool ok = true;
        auto check = [&](bool converted, std::size_t index, const char* kind) {
            if (converted || !ok)
                return;
            ok = false;
            error = "argument " + std::to_string(index + 1) + " must be " + kind + ", got " +
                    VariantKindName(arguments[index]);
        };
        (check(std::get<I>(converted).has_value(), I, ArgumentConversion<std::decay_t<P>>::kind), ...);
        (void)check;
        (void)arguments;
        if (!ok)
            return false;
        call(self, *std::get<I>(converted)...);
        return true;
    }

    TypeInfo& _info;
};

/// Every type that scenes may name, with its fields and operations. Types register with one
/// short description next to the type; each library registers its types once.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    /// Registers `T` under its short name (and its dotted full name, if given).
    template <typename T>
    TypeBuilder<T> Register(std::string name, std::string fullName = {}) {
        TypeInfo& info = Add(std::move(name), std::move(fullName), typeid(T));
        info.isInstance = [](const Object& object) { return dynamic_cast<const T*>(&object) != nullptr; };
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>)
            info.base = Find<Component>();  // until Base<B>() names a nearer one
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

private:
    TypeInfo& Add(std::string name, std::string fullName, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> _types;
};

template <typename T>
template <typename B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    _info.base = TypeRegistry::Instance().Find<B>();
    return *this;
}

template <typename T>
std::string CodecOf<Ref<T>>::TypeNameFor() {
    if constexpr (std::is_same_v<T, Node>) {
        return "node";
    } else {
        const TypeInfo* info = TypeRegistry::Instance().Find<T>();
        return info ? info->name : std::string(typeid(T).name());
    }
}

/// The object itself when its registered type satisfies `has`; for a node that doesn't, its first
/// component whose type does (a node passes a call on to its components); else null.
Object* ObjectOrComponentWith(Object& object, const std::function<bool(const TypeInfo&)>& has);

/// Registers the platform's own types (Node and the platform components).
void RegisterPlatformTypes();
