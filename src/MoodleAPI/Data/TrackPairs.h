#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Moodle {

/// SCORM data-model element/value pairs in the order they are sent as tracks.
using TrackPairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace Moodle
