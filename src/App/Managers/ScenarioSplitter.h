#pragma once

#include "Platform/Core/Component.h"

/// A marker that scenes carry; it has no behaviour.
class ScenarioSplitter : public Component {};
