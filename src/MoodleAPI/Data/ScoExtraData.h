#pragma once

#include "MoodleAPI/Data/ElementData.h"

namespace Moodle {

/// One entry of a SCO's extra data: a data-model element and its value, the same record as a
/// track's.
using ScoExtraData = ElementData;

}  // namespace Moodle
