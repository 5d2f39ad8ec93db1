#pragma once

#include "Platform/Serialization/ForEachMacro.h"

#include <string>

/// A field by its name and how to reach it in an object of the type being described (a
/// registered type, or a record read from scenes).
template <typename Access>
struct NamedField {
    std::string name;
    Access access;  // T* -> the member's address
};
template <typename Access>
NamedField(const char*, Access) -> NamedField<Access>;

// VONTRA_FIELDS(a, b) gives the fields a and b of the type being described, each named after
// its member.
#define VONTRA_FIELDS(...) VONTRA_FOR_EACH(VONTRA_FIELD, __VA_ARGS__)
#define VONTRA_FIELD(member) NamedField{#member, [](auto* self) { return &self->member; }}
