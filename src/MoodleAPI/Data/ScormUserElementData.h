/*
 * Pairs a SCO id with two separate element lists, user data and default data, read from one JSON
 * object.
 */
#pragma once

#include "MoodleAPI/Data/ElementData.h"
#include "Platform/Serialization/JsonRecord.h"

#include <cstdint>
#include <vector>

namespace Moodle {

/// One SCO's user data for an attempt.
class ScormUserElementData {
public:
    std::uint32_t ScoId() const { return scoid; }
    const std::vector<ElementData>& UserData() const { return userdata; }
    // Not merged into UserData; a caller wanting fallback values must combine the lists.
    const std::vector<ElementData>& DefaultData() const { return defaultdata; }

private:
    std::uint32_t scoid = 0;
    std::vector<ElementData> userdata;
    std::vector<ElementData> defaultdata;
    JSON_RECORD(ScormUserElementData, scoid, userdata, defaultdata)
};

}  // namespace Moodle
