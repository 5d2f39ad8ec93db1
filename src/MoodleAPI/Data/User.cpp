/*
 * Builds a short text from the id and username alone.
 */
#include "MoodleAPI/Data/User.h"

namespace Moodle {

std::string User::ToString() const {
    return "Moodle.User -> Id: " + std::to_string(id) + " Username: " + username;
}

}  // namespace Moodle
