/*
 * Holds one account from the user lookup, where GetUser reads a JSON array into a vector of these
 * records. The identifying fields, from id to department, can only be read through the class,
 * while the remaining ones also have setters. A setter changes this object in memory and sends
 * nothing to the LMS. The JSON_RECORD line links the members to the keys of the same names.
 */
#pragma once

#include "MoodleAPI/Data/UserPreference.h"
#include "Platform/Serialization/JsonRecord.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Moodle {

/// One LMS user, as the user lookup answers it.
class User {
public:
    std::uint32_t Id() const { return id; }
    const std::string& Username() const { return username; }
    const std::string& Fullname() const { return fullname; }
    const std::string& Email() const { return email; }
    const std::string& Department() const { return department; }

    std::uint32_t FirstAccess() const { return firstaccess; }
    // Stores the value as given, without comparing it with the last access.
    void SetFirstAccess(std::uint32_t value) { firstaccess = value; }
    // 64 bits wide, while FirstAccess has 32; use the wider type when comparing or subtracting the
    // two.
    std::uint64_t Lastaccess() const { return lastaccess; }
    void SetLastaccess(std::uint64_t value) { lastaccess = value; }
    const std::string& Auth() const { return auth; }
    // Takes the text by value and moves it in, so a caller passing a temporary avoids a copy. The
    // other text setters work alike.
    void SetAuth(std::string value) { auth = std::move(value); }
    bool Suspended() const { return suspended; }
    void SetSuspended(bool value) { suspended = value; }
    bool Confirmed() const { return confirmed; }
    void SetConfirmed(bool value) { confirmed = value; }
    const std::string& Lang() const { return lang; }
    void SetLang(std::string value) { lang = std::move(value); }
    const std::string& Theme() const { return theme; }
    void SetTheme(std::string value) { theme = std::move(value); }
    const std::string& Timezone() const { return timezone; }
    void SetTimezone(std::string value) { timezone = std::move(value); }
    std::uint32_t MailFormat() const { return mailformat; }
    void SetMailFormat(std::uint32_t value) { mailformat = value; }
    const std::string& Description() const { return description; }
    void SetDescription(std::string value) { description = std::move(value); }
    std::uint32_t DescriptionFormat() const { return descriptionformat; }
    void SetDescriptionFormat(std::uint32_t value) { descriptionformat = value; }
    const std::string& ProfileImageUrlSmall() const { return profileimageurlsmall; }
    void SetProfileImageUrlSmall(std::string value) { profileimageurlsmall = std::move(value); }
    const std::string& ProfileImageUrl() const { return profileimageurl; }
    void SetProfileImageUrl(std::string value) { profileimageurl = std::move(value); }
    const std::vector<UserPreference>& Preferences() const { return preferences; }
    // Replaces the whole list and does not append; references into the old list must not be used
    // afterwards.
    void SetPreferences(std::vector<UserPreference> value) { preferences = std::move(value); }

    /// "Moodle.User -> Id: 20 Username: learner".
    std::string ToString() const;

private:
    // A default-constructed user has id 0 and an empty username, which ToString still prints
    // without complaint.
    std::uint32_t id = 0;
    std::string username;
    std::string fullname;
    std::string email;
    std::string department;
    std::uint32_t firstaccess = 0;
    std::uint64_t lastaccess = 0;
    std::string auth;
    bool suspended = false;
    bool confirmed = false;
    std::string lang;
    std::string theme;
    std::string timezone;
    std::uint32_t mailformat = 0;
    std::string description;
    std::uint32_t descriptionformat = 0;
    std::string profileimageurlsmall;
    std::string profileimageurl;
    std::vector<UserPreference> preferences;
    // Member names serve as keys, so they keep the LMS spelling, lower case and unseparated.
    JSON_RECORD(User, id, username, fullname, email, department, firstaccess, lastaccess, auth, suspended, confirmed,
                lang, theme, timezone, mailformat, description, descriptionformat, profileimageurlsmall,
                profileimageurl, preferences)
};

}  // namespace Moodle
