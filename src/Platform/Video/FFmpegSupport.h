#pragma once

#include <string>

/// The text of an FFmpeg error code (for messages).
std::string FFmpegError(int code);

/// Keeps FFmpeg's own messages off the standard error: the callers report failures with the
/// file's name and FFmpeg's reason. Called before any use of the libraries.
void SilenceFFmpegLog();
