#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The text of a scene and where it came from: a file, or an opened content bundle.
struct SceneSource {
    std::string text;
    std::string displayPath;           // shown in errors
    std::filesystem::path directory;   // for relative resources; empty inside a bundle
};

/// Finds the source of a scene by path; nothing when it has none.
using SceneProvider = std::function<std::optional<SceneSource>(std::string_view path)>;
