#include "CameraOption.h"

#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Services/Application.h"

#include <CLI/CLI.hpp>

#include <cstdio>

std::shared_ptr<std::string> AddCameraOption(CLI::App& command) {
    auto source = std::make_shared<std::string>();
    command.add_option("--camera", *source,
                       "the camera: synthetic (the scene's synthetic world), a video file, a folder of pictures, "
                       "/dev/videoN (a webcam) or FORMAT:DEVICE (an FFmpeg capture device, e.g. "
                       "lavfi:testsrc=size=640x480:rate=30); replaces what the scenes' camera feeds name "
                       "(setting camera.source)");
    return source;
}

bool ApplyCameraOption(const std::string& source, const std::string& commandName) {
    if (source.empty())
        return true;
    Result<CameraSourceName> name = CameraSourceName::Parse(source);
    if (!name) {
        std::fprintf(stderr, "%s: --camera %s\n", commandName.c_str(), name.error().ToString().c_str());
        return false;
    }
    Application::SetSetting("camera.source", source);
    return true;
}
