#pragma once

#include <string>

/// The text of an FFmpeg error code (for messages).
std::string FFmpegError(int code);
