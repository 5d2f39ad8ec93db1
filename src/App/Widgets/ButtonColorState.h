#pragma once

#include "Platform/Serialization/EnumNames.h"

/// How a list entry of the widget kit is coloured.
enum class ButtonColorState { normal = 0, highlighted = 1, inactive = 2 };
VONTRA_ENUM_NAMES(ButtonColorState, normal, highlighted, inactive)
