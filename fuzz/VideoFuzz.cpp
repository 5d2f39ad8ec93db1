// The video decoder on any bytes: the clip is opened as a bundle's entry would be and its first
// frames are decoded, scaled, into a small picture. The frame-size limit is small so that a run
// stays fast.
#include "Platform/Services/Application.h"
#include "Platform/Video/VideoDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Application::SetSetting("video.maxFramePixels", "65536");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Result<std::unique_ptr<VideoDecoder>> decoder =
        VideoDecoder::OpenBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.clip");
    if (!decoder)
        return 0;
    std::vector<Color32> pixels;
    for (std::int64_t frame = 0; frame < 3; ++frame)
        if ((*decoder)->DecodeFrame(frame, pixels, 32, 32))
            break;
    return 0;
}
