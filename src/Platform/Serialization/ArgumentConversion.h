/*
 * Turns a Variant into the parameter type an operation expects, picking the specialization at
 * compile time. From returns an empty optional when the value doesn't fit, and `kind` is the
 * wording for the expected type. Numbers, flags and texts go through the Variant helpers, while
 * enumerations and object pointers add lookups of their own.
 */
#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Core/Variant.h"
#include "Platform/Serialization/EnumNames.h"

#include <optional>
#include <string>
#include <type_traits>

/// Conversion of an operation argument to a parameter type.
template <typename P, typename = void>
struct ArgumentConversion {
    // Chosen for a type without a specialization; it has no From, so calling one doesn't compile.
    static constexpr bool supported = false;
};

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
        // Read through int, so -1 is refused and values above int's maximum are out of reach.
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
        // The value passes through float and keeps only its precision: 0.1 arrives as about
        // 0.100000001.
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
        // An integer is taken as it is, without checking that a named value matches; names are
        // compared exactly, including case.
        if (std::optional<int> i = VariantToInt(v))
            return static_cast<E>(*i);
        if (const auto* text = std::get_if<std::string>(&v))
            for (const EnumName& entry : NamesOfEnum<E>())
                if (entry.name == *text)
                    return static_cast<E>(entry.value);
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
        // An empty Variant means "no object": the result is an engaged optional holding null,
        // distinct from the empty optional for a mismatch. An object of another class fails the
        // cast above and ends as a mismatch.
        if (std::holds_alternative<std::monostate>(v))
            return static_cast<T*>(nullptr);
        return std::nullopt;
    }
};
template <typename T>
struct ArgumentConversion<Ref<T>> {
    static constexpr const char* kind = "an object";
    static std::optional<Ref<T>> From(const Variant& v) {
        // Keeps that distinction: the outer optional tells whether the conversion worked, and the
        // Ref inside may still be null.
        std::optional<T*> raw = ArgumentConversion<T*>::From(v);
        return raw ? std::optional<Ref<T>>(Ref<T>(*raw)) : std::nullopt;
    }
};
