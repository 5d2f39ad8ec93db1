#pragma once

#include "Platform/Core/Error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// The application's scene list: scene files by index, relative to the manifest's folder.
struct ProjectManifest {
    std::string name;
    std::filesystem::path root;
    std::vector<std::string> scenes;
    /// Reads "project.json". Errors name the file and the place.
    static Result<ProjectManifest> Read(const std::filesystem::path& file);
    /// The index of a scene by its name (file name without ".scene.json") or path; -1 if none.
    int IndexOf(std::string_view nameOrPath) const;
};
