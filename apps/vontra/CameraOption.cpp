/*
 * Gives commands the camera options and carries their values into the application's settings. A
 * command calls AddCameraOption while it is being set up, and ApplyCameraOption after parsing but
 * before its run, since only then do the strings hold what the user typed.
 */
#include "CameraOption.h"

#include "Platform/Calibration/LensCalibration.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Services/Application.h"

#include <CLI/CLI.hpp>

#include <cstdio>

std::shared_ptr<CameraOptions> AddCameraOption(CLI::App& command) {
    auto options = std::make_shared<CameraOptions>();
    // The parser keeps a reference to this field, so the caller must hold the returned pointer
    // until parsing is done.
    command.add_option("--camera", options->source,
                       "the camera: synthetic (the scene's synthetic world), a video file, a folder of pictures, "
                       "/dev/videoN (a webcam) or FORMAT:DEVICE (an FFmpeg capture device, e.g. "
                       "lavfi:testsrc=size=640x480:rate=30); replaces what the scenes' camera feeds name "
                       "(setting camera.source)");
    command.add_option("--calibration", options->calibration,
                       "the camera's lens calibration (a file of vontra calibrate; setting camera.calibration)");
    return options;
}

bool ApplyCameraOption(const CameraOptions& options, const std::string& commandName) {
    if (!options.calibration.empty()) {
        // Read only to check the file early; the setting gets the path, not the parsed lens.
        Result<LensCalibration> lens = LensCalibration::Read(options.calibration);
        if (!lens) {
            std::fprintf(stderr, "%s: --calibration %s\n", commandName.c_str(), lens.error().ToString().c_str());
            return false;
        }
        Application::SetSetting("camera.calibration", options.calibration);
    }
    // Without --camera the setting stays untouched, and a calibration given alone still counts.
    if (options.source.empty())
        return true;
    Result<CameraSourceName> name = CameraSourceName::Parse(options.source);
    if (!name) {
        std::fprintf(stderr, "%s: --camera %s\n", commandName.c_str(), name.error().ToString().c_str());
        return false;
    }
    Application::SetSetting("camera.source", options.source);
    return true;
}
