#pragma once

#include <memory>
#include <string>

namespace CLI {
class App;
}

/// `--camera SOURCE` of the commands that run scenes: the camera source that replaces what the
/// scenes' camera feeds name. The returned text is empty when the option is not given.
std::shared_ptr<std::string> AddCameraOption(CLI::App& command);
/// Checks the named source and makes it the setting "camera.source"; false (after printing
/// why, with the command's name) when it can't be used.
bool ApplyCameraOption(const std::string& source, const std::string& commandName);
