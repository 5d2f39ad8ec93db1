#pragma once

#include "Platform/Core/Error.h"

#include <filesystem>
#include <string>
#include <string_view>

/// Whole text files in UTF-8, as the application's configuration files are kept.
namespace TextFile {

bool Exists(const std::filesystem::path& file);

/// The file's text; a leading UTF-8 byte-order mark is dropped. An error (with the system's
/// reason) when it can't be read.
Result<std::string> ReadAllText(const std::filesystem::path& file);

/// Replaces the file with `text`, preceded by a UTF-8 byte-order mark when `byteOrderMark`.
/// The text goes to a temporary file beside it, which is flushed to the disk and then moved
/// into place, so a failed or interrupted write leaves the previous file whole. Writing into
/// the streaming-assets folder while the host marks it read-only fails as a read-only file
/// system would. The error names the file and gives the system's reason.
[[nodiscard]] Error WriteAllText(const std::filesystem::path& file, std::string_view text, bool byteOrderMark = true);

/// The three bytes of the UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace TextFile
