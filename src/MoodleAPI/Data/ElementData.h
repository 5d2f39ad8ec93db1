#pragma once

#include "Platform/Serialization/JsonRecord.h"

#include <string>

namespace Moodle {

/// One SCORM data-model element and its value, as tracks and user data hold them.
class ElementData {
public:
    const std::string& Element() const { return element; }
    const std::string& Value() const { return value; }

private:
    std::string element;
    std::string value;
    JSON_RECORD(ElementData, element, value)
};

}  // namespace Moodle
