#pragma once

#include "Platform/Serialization/ForEachMacro.h"

#include <span>
#include <string_view>

/// One value of an enumeration as scene files and play scripts name it.
struct EnumName {
    std::string_view name;
    int value;
};

/// Gives an enumeration its names for scene files, beside its declaration and in its namespace:
///
///     enum class TrackingState { Searching, Stabilizing, Registered };
///     VONTRA_ENUM_NAMES(TrackingState, Searching, Stabilizing, Registered)
///
/// An enumeration without names is read and written as an integer.
#define VONTRA_ENUM_NAMES(Enum, ...)                                                       \
    [[maybe_unused]] inline constexpr std::string_view EnumTypeName(Enum) { return #Enum; } \
    [[maybe_unused]] inline std::span<const EnumName> EnumNamesOf(Enum) {                   \
        using enum Enum;                                                                    \
        static constexpr EnumName names[] = {VONTRA_FOR_EACH(VONTRA_DETAIL_ENUM_NAME, __VA_ARGS__)}; \
        return names;                                                                       \
    }
#define VONTRA_DETAIL_ENUM_NAME(value) EnumName{#value, static_cast<int>(value)}

/// The names of E (found next to E's declaration), or none.
template <typename E>
std::span<const EnumName> NamesOfEnum() {
    if constexpr (requires { EnumNamesOf(E{}); })
        return EnumNamesOf(E{});
    else
        return {};
}

/// E's name for messages ("TrackingState"), or "enumeration".
template <typename E>
std::string_view NameOfEnum() {
    if constexpr (requires { EnumTypeName(E{}); })
        return EnumTypeName(E{});
    else
        return "enumeration";
}
