/*
 * Describes one row of an activity's content as a read-only record. The JSON_RECORD line ties each
 * member to the key of the same name, so renaming a member changes the key that is read.
 */
#pragma once

#include "MoodleAPI/Data/ScoExtraData.h"
#include "Platform/Serialization/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Moodle {

/// One SCO (or organization row) of a SCORM activity.
class Sco {
public:
    std::uint32_t Id() const { return id; }
    /// Id of the owning activity.
    std::uint32_t Scorm() const { return scorm; }
    const std::string& Manifest() const { return manifest; }
    const std::string& Organization() const { return organization; }
    // Text, like Identifier, and therefore not comparable with the numeric Id.
    const std::string& Parent() const { return parent; }
    const std::string& Identifier() const { return identifier; }
    const std::string& Launch() const { return launch; }
    const std::string& ScormType() const { return scormtype; }
    const std::string& Title() const { return title; }
    std::uint32_t SortOrder() const { return sortorder; }
    // Refers to the vector inside this object, so copy it if it must outlive the Sco.
    const std::vector<ScoExtraData>& ExtraData() const { return extradata; }

private:
    std::uint32_t id = 0;
    std::uint32_t scorm = 0;
    std::string manifest;
    std::string organization;
    std::string parent;
    std::string identifier;
    std::string launch;
    std::string scormtype;
    std::string title;
    std::uint32_t sortorder = 0;
    std::vector<ScoExtraData> extradata;
    // A new member must be listed here too, or it keeps its initial value.
    JSON_RECORD(Sco, id, scorm, manifest, organization, parent, identifier, launch, scormtype, title, sortorder,
                extradata)
};

}  // namespace Moodle
