#pragma once

#include <memory>
#include <string>

namespace CLI {
class App;
}

/// `--camera SOURCE` and `--calibration FILE` of the commands that run scenes: the camera source
/// that replaces what the scenes' camera feeds name, and its lens. Empty when not given.
struct CameraOptions {
    std::string source;
    std::string calibration;
};
std::shared_ptr<CameraOptions> AddCameraOption(CLI::App& command);
/// Checks the named source and makes the options the settings "camera.source" and
/// "camera.calibration"; false (after printing why, with the command's name) when they can't
/// be used.
bool ApplyCameraOption(const CameraOptions& options, const std::string& commandName);
