#pragma once

#include "Platform/Core/Ref.h"

#include <optional>
#include <string>
#include <variant>

/// A value a scene or a play script hands to an operation: nothing, a flag, an integer, a real,
/// a text or an object reference.
using Variant = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

/// Short description of a variant's kind for error messages ("a flag", "a text"…).
const char* VariantKindName(const Variant& value);

// A variant read as a parameter type: nothing when it doesn't fit. An integer reads as a real,
// and a whole real as an integer.
std::optional<bool> VariantToBool(const Variant& value);
std::optional<int> VariantToInt(const Variant& value);
std::optional<float> VariantToFloat(const Variant& value);
std::optional<std::string> VariantToString(const Variant& value);

/// Conversion of an Event argument to a Variant, for scene listeners that take the Event's own
/// argument. Types without a conversion can't be passed on that way.
template <typename T>
struct VariantConversion {
    static constexpr bool supported = false;
};
template <>
struct VariantConversion<bool> {
    static constexpr bool supported = true;
    static Variant To(bool v) { return v; }
};
template <>
struct VariantConversion<int> {
    static constexpr bool supported = true;
    static Variant To(int v) { return v; }
};
template <>
struct VariantConversion<float> {
    static constexpr bool supported = true;
    static Variant To(float v) { return v; }
};
template <>
struct VariantConversion<std::string> {
    static constexpr bool supported = true;
    static Variant To(const std::string& v) { return v; }
};
