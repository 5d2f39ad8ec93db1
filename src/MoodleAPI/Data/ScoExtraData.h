#pragma once

#include "Platform/Serialization/JsonRecord.h"

#include <string>

namespace Moodle {

/// One entry of a SCO's extra data: a data-model element and its value.
class ScoExtraData {
public:
    const std::string& Element() const { return element; }
    const std::string& Value() const { return value; }

private:
    std::string element;
    std::string value;
    JSON_RECORD(ScoExtraData, element, value)
};

}  // namespace Moodle
