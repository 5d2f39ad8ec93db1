#pragma once

#include "Platform/Core/Component.h"

/// A marker that panels of a checklist carry; it has no behaviour.
class TextCheckboxButton : public Component {};
