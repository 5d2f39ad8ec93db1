#pragma once

#include "Platform/Content/ContentBundle.h"

#include <filesystem>
#include <optional>
#include <string>

class ReadContext;

/// Where a file that a scene names by its path in the project is: an entry of an open bundle
/// (the newest that has it), else a file of the project's folder.
struct ProjectFileLocation {
    std::optional<ContentBundle::EntryBytes> entry;
    std::filesystem::path path;  // when there is no entry
};

/// Finds the file `name` (a `kind` such as "picture file" in messages). The path stays inside
/// the project: relative, without "..", a backslash or a drive letter, and not led out of the
/// folder by a link; otherwise the read fails through `context`.
ProjectFileLocation LocateProjectFile(const std::string& name, const std::string& kind, ReadContext& context);
