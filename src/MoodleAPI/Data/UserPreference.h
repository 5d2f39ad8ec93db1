#pragma once

#include "Platform/Serialization/JsonRecord.h"

#include <string>

namespace Moodle {

/// One preference of an LMS user.
class UserPreference {
public:
    const std::string& Name() const { return name; }
    const std::string& Value() const { return value; }

private:
    std::string name;
    std::string value;
    JSON_RECORD(UserPreference, name, value)
};

}  // namespace Moodle
