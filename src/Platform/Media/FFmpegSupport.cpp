/*
 * Turns an FFmpeg error code into text, or its number when FFmpeg has none.
 */
#include "Platform/Media/FFmpegSupport.h"

extern "C" {
#include <libavutil/error.h>
}

std::string FFmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0)
        return "error " + std::to_string(code);
    return text;
}
