#pragma once

#include "Platform/Core/Variant.h"

#include <span>
#include <string_view>

/// Calls an operation registered for the object's type (or one of its bases) by name.
/// Returns false, after logging an error, when there is no such operation or the arguments
/// don't fit it.
bool InvokeOperation(Object& target, std::string_view operation, std::span<const Variant> arguments);
