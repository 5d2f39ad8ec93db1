/*
 * Holds what the LMS tells about one attached file as a read-only record, filled through the
 * JSON_RECORD line, whose member names double as the JSON keys.
 */
#pragma once

#include "Platform/Serialization/JsonRecord.h"

#include <cstdint>
#include <string>

namespace Moodle {

/// A file attached to an activity's introduction.
class File {
public:
    const std::string& FileName() const { return filename; }
    const std::string& FilePath() const { return filepath; }
    // Being 32 bits wide, it can hold at most 4294967295, one below 4 GiB.
    std::uint32_t FileSize() const { return filesize; }
    const std::string& FileUrl() const { return fileurl; }
    std::uint32_t TimeModified() const { return timemodified; }
    const std::string& MimeType() const { return mimetype; }
    // Kept as a number, not a bool; zero is the initial value.
    std::uint32_t IsExternalFile() const { return isexternalfile; }
    const std::string& RepositoryType() const { return repositorytype; }

private:
    std::string filename;
    std::string filepath;
    std::uint32_t filesize = 0;
    std::string fileurl;
    std::uint32_t timemodified = 0;
    std::string mimetype;
    std::uint32_t isexternalfile = 0;
    std::string repositorytype;
    JSON_RECORD(File, filename, filepath, filesize, fileurl, timemodified, mimetype, isexternalfile, repositorytype)
};

}  // namespace Moodle
