#pragma once

#include "MoodleAPI/Data/ElementData.h"
#include "Platform/Serialization/JsonRecord.h"

#include <cstdint>
#include <vector>

namespace Moodle {

/// The tracks of one attempt of a SCO.
class ScoTrack {
public:
    std::uint32_t Attempt() const { return attempt; }
    const std::vector<ElementData>& Tracks() const { return tracks; }

private:
    std::uint32_t attempt = 0;
    std::vector<ElementData> tracks;
    JSON_RECORD(ScoTrack, attempt, tracks)
};

}  // namespace Moodle
