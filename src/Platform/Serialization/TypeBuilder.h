/*
 * Fills a TypeInfo with callables that reach the fields, methods and getters of T through a plain
 * Object reference, so code that doesn't know T can use them. The templates see the C++ types at
 * registration and turn them into codecs, parameter kinds and conversions. Calls chain, and each
 * writes straight into the TypeInfo, so no closing call is needed. At run time the stored
 * callables go through AsT to get back to T; method calls also pass through Call, which converts
 * the arguments.
 */
#pragma once

#include "Platform/Serialization/ArgumentConversion.h"
#include "Platform/Serialization/NamedField.h"
#include "Platform/Serialization/TypeInfo.h"
#include "Platform/Serialization/ValueCodec.h"

#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

/// Describes one registered type: `TypeRegistry::Register<T>(…)` hands one out.
template <typename T>
class TypeBuilder {
public:
    // Only a reference is kept, so the TypeInfo has to outlive the builder.
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// Names the nearest registered base; it may register later.
    template <typename B>
        requires std::derived_from<T, B>
    TypeBuilder& Base() {
        _info.baseType = typeid(B);
        return *this;
    }

    /// One line saying what the type is for (shown by the type reference).
    TypeBuilder& Describe(std::string description) {
        _info.description = std::move(description);
        return *this;
    }

    /// Fields named once, by their member names: `.Fields(VONTRA_FIELDS(isOrdered, listTasks))`.
    template <typename... Access>
    TypeBuilder& Fields(NamedField<Access>... fields) {
        (AddField(std::move(fields)), ...);
        return *this;
    }

    // The codec is chosen from the member's type M and the accessor hands out an untyped address,
    // so the two must stay paired: the codec is what knows how to read that address.
    template <typename M>
    TypeBuilder& Field(std::string name, M T::*member) {
        _info.fields.push_back(FieldInfo{std::move(name), &CodecOf<M>::Get(), [member](Object& object) -> void* {
                                             return &(static_cast<T&>(AsT(object)).*member);
                                         }});
        return *this;
    }

    // The lambda gives const and non-const methods the same shape for AddMethod. Whatever the
    // method returns is dropped by Call.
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

    // The getter runs at each read, so the value is never a stored copy. The const_cast is there
    // only because AsT takes a mutable object; the result is bound to a const reference at once.
    template <typename R>
    TypeBuilder& Property(std::string name, R (T::*getter)() const) {
        _info.properties.push_back(PropertyInfo{std::move(name), [getter](const Object& object) -> Variant {
                                                    const T& self = static_cast<const T&>(AsT(const_cast<Object&>(object)));
                                                    return ToVariant((self.*getter)());
                                                }});
        return *this;
    }

private:
    // The object must be a T or derive from it, as the result of the cast is dereferenced
    // directly.
    static T& AsT(Object& object) { return *dynamic_cast<T*>(&object); }

    // The accessor call stands inside decltype and is never run, so the null pointer only helps to
    // find the field's type.
    template <typename Access>
    void AddField(NamedField<Access> field) {
        using M = std::remove_reference_t<decltype(*field.access(static_cast<T*>(nullptr)))>;
        // A plain function: every field's accessor has the same type, so they all share one
        // instantiation of std::function (a lambda each would cost its own).
        _info.fields.push_back(FieldInfo{std::move(field.name), &CodecOf<M>::Get(), &FieldAt<Access>});
    }
    /// The field an accessor reaches in the object; `Access` is a lambda without captures.
    template <typename Access>
    static void* FieldAt(Object& object) {
        // The accessor is created anew from its type, which C++20 allows for lambdas without
        // captures. That is why a plain function pointer is enough.
        return Access{}(&AsT(object));
    }

    // bool has to be matched before the integral case, or true would become the int 1. Enums and
    // other integers turn into int, double into float, and a type not covered gives a default
    // Variant.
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

    // Parameter types are decayed, so a const std::string& uses the conversion for std::string.
    template <typename R, typename... P, typename F>
    void AddMethod(std::string name, F call) {
        MethodInfo method;
        method.name = std::move(name);
        method.parameterKinds = {std::string(ArgumentConversion<std::decay_t<P>>::kind)...};
        method.invoke = [call](Object& object, std::span<const Variant> arguments) -> Error {
            // The count is tested first because Call indexes the arguments by parameter position.
            // Two parameters and one argument give "takes 2 arguments, got 1".
            if (arguments.size() != sizeof...(P))
                return Error{ErrorCode::InvalidInput,
                             "takes " + std::to_string(sizeof...(P)) + " arguments, got " + std::to_string(arguments.size()),
                             ""};
            return Call<P...>(call, AsT(object), arguments, std::index_sequence_for<P...>{});
        };
        _info.methods.push_back(std::move(method));
    }

    // Converts all arguments before the method runs, so a bad one leaves the object untouched. The
    // converted values live in the tuple until Call returns; a reference parameter refers to them,
    // not to the caller's Variants.
    template <typename... P, typename F, std::size_t... I>
    static Error Call(F& call, T& self, std::span<const Variant> arguments, std::index_sequence<I...>) {
        std::string error;
        std::tuple<std::optional<std::decay_t<P>>...> converted{ArgumentConversion<std::decay_t<P>>::From(arguments[I])...};
        bool ok = true;
        // Only the first failure is kept, and positions are counted from 1: index 1 is reported as
        // "argument 2".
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
            return Error{ErrorCode::InvalidInput, std::move(error), ""};
        // Each optional holds a value here, since a single empty one would have returned above.
        call(self, *std::get<I>(converted)...);
        return {};
    }

    TypeInfo& _info;
};
